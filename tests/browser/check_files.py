"""Checks the boards' web files with tools of their own: every kst3x.json is
UTF-8, parses with a strict parser (no key twice, no NaN or Infinity, no raw
control character) and is valid against docs/kst3x.schema.json (JSON Schema
draft 2020-12), whose every key is described; every web page parses without
a single error in an HTML5 parser and holds no element or attribute that
could act. Usage: check_files.py SCHEMA FOLDER... (searched for the files)."""
import json
import os
import sys

import html5lib
import jsonschema

faults = []


def no_twice(pairs):
    keys = [k for k, _ in pairs]
    twice = {k for k in keys if keys.count(k) > 1}
    if twice:
        raise ValueError("key given twice: %s" % sorted(twice))
    return dict(pairs)


def no_constant(name):
    raise ValueError("not a JSON number: %s" % name)


def strict_json(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")  # strict: invalid UTF-8 raises
    return json.loads(text, object_pairs_hook=no_twice, parse_constant=no_constant, strict=True)


def undescribed(schema, where, defs):
    """The places in the schema where a key has no description."""
    found = []
    if isinstance(schema, dict):
        for key, sub in schema.get("properties", {}).items():
            described = "description" in sub
            ref = sub.get("$ref", "")
            if not described and ref.startswith("#/$defs/"):
                described = "description" in defs.get(ref[len("#/$defs/"):], {})
            if not described:
                found.append("%s/properties/%s" % (where, key))
        for key, sub in schema.items():
            if isinstance(sub, (dict, list)):
                found += undescribed(sub, "%s/%s" % (where, key), defs)
    elif isinstance(schema, list):
        for i, sub in enumerate(schema):
            found += undescribed(sub, "%s/%d" % (where, i), defs)
    return found


ACTIVE_TAGS = {"script", "img", "iframe", "object", "embed", "link", "form", "input", "button",
               "base", "b", "i", "u", "foreignobject", "image", "use", "animate", "set"}


def check_page(path):
    parser = html5lib.HTMLParser(strict=True, tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    with open(path, "rb") as f:
        data = f.read()
    try:
        document = parser.parse(data, transport_encoding="utf-8")
    except html5lib.html5parser.ParseError as error:
        faults.append("%s: HTML5 parse error: %s" % (path, error))
        return
    for element in document.iter():
        if not isinstance(element.tag, str):
            continue
        tag = element.tag.split("}")[-1].lower()
        if tag in ACTIVE_TAGS:
            faults.append("%s: live element <%s>" % (path, tag))
        for name, value in element.attrib.items():
            name = str(name).split("}")[-1].lower()
            if name.startswith("on") or name in ("src", "style", "srcdoc", "action", "formaction"):
                faults.append("%s: live attribute %s on <%s>" % (path, name, tag))
            if name in ("href", "xlink:href") and ":" in value.split("/")[0]:
                faults.append("%s: link with a scheme: %s" % (path, value))


def main():
    schema_path, folders = sys.argv[1], sys.argv[2:]
    schema = strict_json(schema_path)
    jsonschema.Draft202012Validator.check_schema(schema)
    if schema.get("$schema") != "https://json-schema.org/draft/2020-12/schema":
        faults.append("%s: not a draft 2020-12 schema" % schema_path)
    for place in undescribed(schema, "#", schema.get("$defs", {})):
        faults.append("%s: %s has no description" % (schema_path, place))
    validator = jsonschema.Draft202012Validator(schema)
    documents = pages = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                path = os.path.join(root, name)
                if name == "kst3x.json":
                    documents += 1
                    try:
                        document = strict_json(path)
                    except ValueError as error:
                        faults.append("%s: %s" % (path, error))
                        continue
                    for error in validator.iter_errors(document):
                        faults.append("%s: %s at %s" % (path, error.message,
                                                         "/".join(map(str, error.path))))
                elif name.lower().endswith(".html"):
                    pages += 1
                    check_page(path)
    print("%d JSON documents, %d pages checked" % (documents, pages))
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
