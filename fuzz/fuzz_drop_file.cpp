// The drop-file reader on any DOOR.SYS, with local calls counted and not,
// read as a 52-line CP437 file and with every host option turned on.
#include <cstddef>
#include <cstdint>

#include "base/failure.h"
#include "fuzz_support.h"
#include "input/drop_file.h"

using namespace kst3x;

namespace {

// Every host option away from its default: the other way of reading each line.
HostOptions EveryHostOption() {
  HostOptions options;
  options.callTime = CallTimeSource::Line44;
  options.dropFileLines = DropFileForm::Lines31;
  options.longValues = LongValueRule::Cut;
  options.dropFileText = DropFileText::Utf8;
  options.localWhen = LocalWhen::Either;
  options.speedLabels = {{"38400", "Telnet"}, {"0", "Console"}};
  return options;
}

void RequireFieldWidths(const DropFileReading& reading) {
  const CallerRecord& caller = reading.caller;
  fuzz::Require(caller.name.size() == 25, "name is 25 bytes");
  fuzz::Require(caller.city.size() == 30, "city is 30 bytes");
  fuzz::Require(caller.totalCalls.size() == 6, "total calls is 6 bytes");
  fuzz::Require(caller.totalUploads.size() == 6, "total uploads is 6 bytes");
  fuzz::Require(caller.totalDownloads.size() == 6, "total downloads is 6 bytes");
  fuzz::Require(caller.uploadKilobytes.size() == 7, "upload kilobytes is 7 bytes");
  fuzz::Require(caller.downloadKilobytes.size() == 7, "download kilobytes is 7 bytes");
  fuzz::Require(caller.totalMessages.size() == 6, "total messages is 6 bytes");
  fuzz::Require(caller.baud.size() == 8, "baud is 8 bytes");
  fuzz::Require(reading.callTimeFromClock || caller.callTime.size() == 5, "call time is 5 bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  for (int variant = 0; variant < 4; ++variant) {
    const char* flag = variant % 2 == 0 ? "YES" : "NO";
    bool hostOptions = variant >= 2;
    FakePlatform fake;
    fuzz::AddBoardDirectories(fake.fs);
    fuzz::AddDropFile(fake.fs, content);
    try {
      Settings settings = fuzz::BoardSettings(flag);
      if (hostOptions) settings.host = EveryHostOption();
      DropFileReading reading = ReadDropFile(fake.fs, DropFilePath(settings), settings, {});
      if (reading.fate == CallFate::ChartOnly || reading.fate == CallFate::Ranked) {
        RequireFieldWidths(reading);
      }
      fuzz::Require(!hostOptions || reading.fate != CallFate::Refused, "cut values always fit");
      fuzz::Require(fake.console.events.empty(), "reading the drop file prints nothing");
    } catch (const Failure&) {
      // A short drop file stops the run: a planned outcome.
    }
    fuzz::Require(!fuzz::WroteAnyFile(fake.fs), "reading the drop file writes nothing");
  }
  return 0;
}
