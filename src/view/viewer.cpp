/*
 * Parses a command line, runs the one mode it selects and gives back an exit status. RunViewer
 * stops at a wrong command line, --help or --version before it opens a file, then loads the
 * --config settings and hands over to the mode's function. Showing, checking and converting share
 * ForEachFile, which reads the paths in order, settles format and dialect for each and passes the
 * bytes to the mode's callback. The settings must be in place by then, because they decide which
 * format an extension means. Drop-file mode goes to ExplainDropFile instead and has statuses of
 * its own.
 */
#include "view/viewer.h"

#include "base/arguments.h"
#include "base/failure.h"
#include "base/version.h"
#include "display/encoders.h"
#include "input/settings.h"
#include "view/check.h"
#include "view/drop_doctor.h"
#include "display/html.h"
#include "view/terminal_render.h"

namespace kst3x {

namespace {

constexpr const char* kProgram = "kst3x-view";

// The whole of a file, or the reason it could not be read.
bool ReadWhole(FileReader& files, const std::string& path, std::string& bytes,
               std::string& reason) {
  // A file that will not open is told by its status, while a read that fails later throws Failure;
  // both end as a reason and false.
  OpenResult opened = files.OpenForReading(path);
  if (opened.status != OpenStatus::Ok) {
    reason = opened.reason;
    return false;
  }
  try {
    // Read in blocks until one comes back with 0 bytes. After a failure part way, bytes holds what
    // had arrived, so a caller must not use it when the result is false.
    char buffer[8192];
    bytes.clear();
    while (std::size_t got = opened.file->Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  } catch (const Failure& failure) {
    reason = failure.reason();
    return false;
  }
  return true;
}

// The words must match exactly. An unknown one gives false and leaves the earlier choice as it
// was.
bool SetColour(std::string_view value, ViewOptions& options) {
  if (value == "always")
    options.colour = ColourChoice::Always;
  else if (value == "never")
    options.colour = ColourChoice::Never;
  else if (value == "auto")
    options.colour = ColourChoice::Auto;
  else
    return false;
  return true;
}

// The forms a file may be read in: the bulletins' own and the twins'.
std::string FormatNames() {
  std::string names;
  for (std::string_view name : ReadFormNames()) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// A form's name, and after a ":" one of its dialects ("pipe:wwiv"); none
// when either is unknown.
std::optional<std::pair<BulletinFormat, std::optional<std::size_t>>> FormAndDialect(
    std::string_view value) {
  // "pipe:wwiv" splits at 4 into "pipe" and "wwiv". Without a colon the format comes back with an
  // empty dialect, not 0, so that the caller can still tell "none named" from a chosen one and
  // fall back on the settings.
  std::size_t colon = value.find(':');
  std::optional<BulletinFormat> format = FormatNamed(value.substr(0, colon));
  if (!format) return std::nullopt;
  if (colon == std::string_view::npos) return std::make_pair(*format, std::nullopt);
  std::optional<std::size_t> dialect = DialectNamed(*format, value.substr(colon + 1));
  if (!dialect) return std::nullopt;
  return std::make_pair(*format, dialect);
}

// Terminal doubles as "no mode chosen yet", so the first mode option is taken, the same one again
// is harmless, and a different one is refused with the first left in place.
bool SetMode(ViewMode mode, ViewOptions& options) {
  if (options.mode != ViewMode::Terminal && options.mode != mode) return false;
  options.mode = mode;
  return true;
}

// Reads every file; reports each one that cannot be read. Returns false when
// any could not be read.
// Each file's format is --format's, else the one its extension names among
// the settings' twins (--config) and the defaults; its dialect --format's,
// else the settings' for that format, else the form's own.
template <typename Use>
bool ForEachFile(const ViewOptions& options, FileReader& files, Console& console, Use use) {
  bool allRead = true;
  for (const std::string& path : options.files) {
    std::string bytes;
    std::string reason;
    if (ReadWhole(files, path, bytes, reason)) {
      // --format wins over the extension for every file. The dialect is looked up after the format
      // is settled, as it depends on it: a bare "--format pipe" still gets the settings' dialect
      // for pipe codes, and 0 if they have none.
      BulletinFormat format = options.format.value_or(FormatOfPath(path, options.formats));
      auto chosen = options.formats.dialects.find(format);
      std::size_t dialect =
          options.dialect.value_or(chosen == options.formats.dialects.end() ? 0 : chosen->second);
      use(path, bytes, format, dialect);
    } else {
      // An unreadable file costs its own message and the final status, but the files after it are
      // still handled.
      console.PrintErrorLine(std::string(kProgram) + ": " + reason + ": " + path);
      allRead = false;
    }
  }
  return allRead;
}

int ShowOnTerminal(const ViewOptions& options, FileReader& files, Console& console,
                   bool isTerminal) {
  TerminalOptions terminal;
  // Auto follows the terminal, so output sent to a file or a pipe gets no escape sequences unless
  // --color asks for them.
  terminal.colour = options.colour == ColourChoice::Always ||
                    (options.colour == ColourChoice::Auto && isTerminal);
  terminal.ice = options.ice;
  bool headings = options.files.size() > 1;
  bool first = true;
  bool allRead =
      ForEachFile(options, files, console,
                  [&](const std::string& path, const std::string& bytes, BulletinFormat format,
                      std::size_t dialect) {
                    // Format and dialect differ from file to file, while colour and ice set above
                    // hold for the whole run.
                    terminal.format = format;
                    terminal.dialect = dialect;
                    if (headings)
                      console.Print(std::string(first ? "" : "\n") + "==> " + path + " <==\n");
                    // Cleared only after a file has been shown. If the first path cannot be read,
                    // the next heading still starts without a blank line above it.
                    first = false;
                    console.Print(RenderForTerminal(bytes, terminal));
                  });
  return allRead ? kViewOk : kViewTrouble;
}

int ShowAsHtml(const ViewOptions& options, FileReader& files, Console& console) {
  // The files are gathered first because they go into a single page. That page is printed even
  // when some could not be read, and the status then tells of it.
  std::vector<HtmlFile> pages;
  bool allRead = ForEachFile(options, files, console,
                             [&](const std::string& path, const std::string& bytes,
                                 BulletinFormat format, std::size_t dialect) {
                               pages.push_back({path, bytes, format, dialect});
                             });
  console.Print(RenderHtmlPage(pages, options.ice));
  return allRead ? kViewOk : kViewTrouble;
}

int CheckFiles(const ViewOptions& options, FileReader& files, Console& console) {
  bool wanting = false;
  bool allRead = ForEachFile(options, files, console,
                             [&](const std::string& path, const std::string& bytes,
                                 BulletinFormat format, std::size_t dialect) {
                               FileCheck check = CheckDisplayFile(bytes, format, dialect);
                               if (check.ProblemCount() > 0) wanting = true;
                               console.Print(FormatFileCheck(path, check));
                             });
  // An unreadable file outranks a found problem: with one of each the status is 2, not 1, since
  // the check was incomplete.
  if (!allRead) return kViewTrouble;
  return wanting ? kViewFoundWanting : kViewOk;
}

// The file's "@XX@" codes, all taken as the sysop's, in the target format.
// There is no clock here: a SAUCE record's date stays blank.
int ConvertFile(const ViewOptions& options, FileReader& files, Console& console) {
  bool read = ForEachFile(
      options, files, console,
      [&](const std::string& path, const std::string& bytes, BulletinFormat, std::size_t) {
        // The title is the path's last part, after either kind of slash: "NEWS\TODAY.BBS" gives
        // "TODAY.BBS". With no slash, npos + 1 wraps to 0 and the whole path is kept.
        std::string title = path.substr(path.find_last_of("\\/") + 1);
        console.Print(EncodeTwin(options.target, ContentOfDisplayFile(bytes, title),
                                 {"", options.ice}, options.targetDialect));
      });
  return read ? kViewOk : kViewTrouble;
}

// A wrong command line that asks for --drop gets --drop's status for trouble.
bool WantsDrop(const std::vector<std::string>& args) {
  // Looks at the raw arguments, because parsing stops at the first error and may not have reached
  // --drop. After "--" the word would be a file name.
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--drop") return true;
  }
  return false;
}

}  // namespace

// One pass from left to right, followed by checks that need the whole line. The caller must look
// at error first: when it is set, the other fields are only partly filled.
ViewOptions ParseViewArgs(const std::vector<std::string>& args) {
  ViewOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    // A lone "-" counts as a file name, and so does everything after "--", even if it starts with
    // a dash.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (ValueTaken t = TakeValue(args, i, "--to", value); t != ValueTaken::NotThisOption) {
      auto target = FormAndDialect(value);
      // Tested before the target, so that a missing value is not reported as an unknown format.
      if (t == ValueTaken::Missing) {
        options.error = "--to needs a value";
      } else if (!target) {
        options.error = "--to takes " + FormatNames() + ", not " + value;
      } else if (!SetMode(ViewMode::Convert, options)) {
        options.error = "--to goes with no other mode";
      } else {
        options.target = target->first;
        // A target without a dialect means dialect 0; the settings' dialects apply to reading
        // only.
        options.targetDialect = target->second.value_or(0);
      }
    } else if (ValueTaken c = TakeValue(args, i, "--config", options.config);
               c != ValueTaken::NotThisOption) {
      if (c == ValueTaken::Missing) options.error = "--config needs a value";
    } else if (ValueTaken f = TakeValue(args, i, "--format", value);
               f != ValueTaken::NotThisOption) {
      if (f == ValueTaken::Missing) {
        options.error = "--format needs a value";
      } else if (auto format = FormAndDialect(value)) {
        // Both are replaced together, so a later --format leaves nothing of an earlier one's
        // dialect behind.
        options.format = format->first;
        options.dialect = format->second;
      } else {
        options.error = "--format takes " + FormatNames() + ", not " + value;
      }
    } else if (arg == "--ice") {
      options.ice = true;
    } else if (arg == "--color") {
      options.colour = ColourChoice::Always;
    } else if (arg.starts_with("--color=")) {
      // "--color=" is 8 characters long, so "--color=never" leaves "never".
      if (!SetColour(std::string_view(arg).substr(8), options)) {
        options.error = "--color takes always, never or auto, not " + arg.substr(8);
      }
    } else if (arg == "--html" || arg == "--check" || arg == "--drop") {
      ViewMode mode = arg == "--html"    ? ViewMode::Html
                      : arg == "--check" ? ViewMode::Check
                                         : ViewMode::Drop;
      // Looks at the new mode and the earlier one, so the message names --drop in whichever order
      // the two were given.
      bool drop = mode == ViewMode::Drop || options.mode == ViewMode::Drop;
      // Asked before SetMode, which would refuse as well, to give the same message as when --to
      // comes second.
      if (options.mode == ViewMode::Convert) {
        options.error = "--to goes with no other mode";
      } else if (!SetMode(mode, options)) {
        options.error = drop ? "--drop does not go with --html or --check"
                             : "--html and --check do not go together";
      }
    } else {
      options.error = "unknown option " + arg;
    }
    // The first error ends the parse, so it is the one reported and no later argument can
    // overwrite it.
    if (!options.error.empty()) return options;
  }
  // Help and version need no file. For the other runs this makes sure that files has at least one
  // entry, which RunViewer's call to front() relies on.
  if (options.files.empty() && !options.help && !options.version) options.error = "no file given";
  if (options.error.empty() && options.mode == ViewMode::Drop && options.files.size() > 1) {
    options.error = "--drop explains one drop file";
  }
  if (options.error.empty() && options.mode == ViewMode::Convert && options.files.size() > 1) {
    options.error = "--to converts one file";
  }
  return options;
}

std::string ViewUsage() {
  return "Usage: kst3x-view [--color=auto|always|never] [--ice] FILE...\n"
         "       kst3x-view --html [--ice] FILE... >page.html\n"
         "       kst3x-view --check FILE...\n"
         "       kst3x-view --drop [--config PATH] DROPFILE\n"
         "       kst3x-view --to FORMAT [--ice] FILE >converted\n"
         "       kst3x-view --help | --version\n"
         "\n"
         "Shows CP437 display files with \"@XX@\" colour codes, and their ANSI, UTF-8\n"
         "ANSI, plain and host-code twins (.ANS, .UTF8ANS, .ASC, .PIP, .PCB, .MSG),\n"
         "as a caller sees them.\n"
         "\n"
         "  (no mode)      render to the terminal: UTF-8 text, ANSI colours, \"@CLS@\"\n"
         "                 as a separator line\n"
         "  --html         one standalone HTML page on standard output\n"
         "  --check        report each line's shown width and what would break a\n"
         "                 caller's screen\n"
         "  --drop         explain how kst3x will read a drop file (DOOR.SYS), with\n"
         "                 kst3x.cfg from the current directory if there is one;\n"
         "                 counts nothing. To try a whole set-up (folders,\n"
         "                 permissions, bulletins), run kst3x --dry-run\n"
         "  --color=WHEN   colours on the terminal: auto (when standard output is a\n"
         "                 terminal), always or never\n"
         "  --ice          background colours 8 to F as bright backgrounds, not blink\n"
         "  --format F     read every file in format F (bbs, ans, utf8ans, asc, pipe,\n"
         "                 pcb, ctrla)\n"
         "                 instead of by its extension; pipe:mystic, pipe:wwiv or\n"
         "                 pipe:vision3 reads pipe codes as that host does\n"
         "  --config PATH  take the formats of extensions from the FormatExtension\n"
         "                 lines of the settings file PATH, and the pipe dialect from\n"
         "                 its PipeDialect line; with --drop, read PATH instead of\n"
         "                 kst3x.cfg\n"
         "  --to FORMAT    write FILE, a \"@XX@\" display file, in FORMAT (ans,\n"
         "                 utf8ans, asc, ...) on standard output\n"
         "  --help         this text\n"
         "  --version      the version and the licence\n"
         "  Options with a value also take it as --format=F, --config=PATH, --to=F.\n"
         "\n"
         "Exit status: 2 if a file could not be read (or a bad command line), else 1\n"
         "if --check found a problem, else 0. With --drop: 0 the call would be\n"
         "ranked, 1 counted in the call-time chart only, 2 not counted at all,\n"
         "3 the file cannot be read (or a bad command line).\n";
}

int RunViewer(const std::vector<std::string>& args, FileSystem& files, Console& console,
              bool isTerminal, std::int64_t now, std::string_view clockTime) {
  ViewOptions options = ParseViewArgs(args);
  if (!options.error.empty()) {
    console.PrintErrorLine(std::string(kProgram) + ": " + options.error);
    console.PrintErrorLine("Try 'kst3x-view --help'.");
    // With --drop, status 2 means a call that is not counted, so a bad command line needs the
    // separate value.
    return WantsDrop(args) ? kDropUnreadable : kViewTrouble;
  }
  if (options.help) {
    console.Print(ViewUsage());
    return kViewOk;
  }
  if (options.version) {
    console.PrintLine(VersionText(kProgram));
    return kViewOk;
  }
  // --drop reads the settings itself, and says what it makes of them.
  if (!options.config.empty() && options.mode != ViewMode::Drop) {
    // Done before any output, so bad settings end the run with a message and no half-written page.
    // Only the formats are kept from what is loaded.
    try {
      options.formats = LoadSettings(files, options.config).formats;
    } catch (const Failure& failure) {
      console.PrintErrorLine(std::string(kProgram) + ": " + failure.what());
      return kViewTrouble;
    }
  }
  switch (options.mode) {
    case ViewMode::Html:
      return ShowAsHtml(options, files, console);
    case ViewMode::Check:
      return CheckFiles(options, files, console);
    case ViewMode::Drop:
      // The parser has let through exactly one file here. Without --config the default settings
      // file is named.
      return ExplainDropFile(options.files.front(), files, console,
                             options.config.empty() ? kSettingsFile : options.config, now,
                             clockTime);
    case ViewMode::Convert:
      return ConvertFile(options, files, console);
    case ViewMode::Terminal:
      // Leaves the switch for the terminal rendering below, the mode used when no mode option was
      // given.
      break;
  }
  return ShowOnTerminal(options, files, console, isTerminal);
}

}  // namespace kst3x
