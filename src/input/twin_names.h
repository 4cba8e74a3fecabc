// Where the extra files of the bulletins go, and which names they may not
// take: the twins and web pages beside each bulletin, the index page and the
// board's JSON file beside the call-time bulletin. Checked when the settings are read, so a clash
// stops the run before anything is counted.
#pragma once

#include <string>

#include "display/forms.h"

namespace kst3x {

struct Settings;
class FileReader;

/// The path of `bulletin`'s twin in `format`: in the bulletin's folder, its
/// last name with the extension replaced by the format's, which is in upper
/// case unless the bulletin's own extension holds a lower-case letter.
std::string TwinPath(const std::string& bulletin, BulletinFormat format,
                     const BulletinFormats& formats);

/// The name of the page that links the bulletins' pages.
inline constexpr const char* kIndexPageName = "index.html";

/// The name of the board's JSON file.
inline constexpr const char* kBoardJsonFile = "kst3x.json";

/// The path of `bulletin`'s web page: named as a twin, with extension "HTML".
std::string PagePath(const std::string& bulletin);

/// `name` in the folder of the call-time bulletin (the current folder for a
/// bare name).
std::string BesideCallTimeBulletin(const Settings& settings, const std::string& name);

/// Throws Failure naming the first bulletin, twin, web page, index page or
/// JSON file the settings ask for that is, by another or the same spelling,
/// a bulletin before it, the settings file `settingsPath`, a file of the data
/// folder (kDataFolderFiles), the drop file of settings line 3 or another
/// such target: writing it would overwrite that file ("Bulletin would
/// overwrite FILE" or "Twin would overwrite FILE", the path). Two paths are
/// one file when their names match ignoring ASCII case once "." and ".."
/// are taken away by DOS rules ("A\..\B" is "B"), or when `files` knows them
/// as one (FileReader::Identity: through links, hard links included). A
/// bulletin that is a device is compared with nothing.
void CheckTwinNames(const Settings& settings, const std::string& settingsPath, FileReader& files);

}  // namespace kst3x
