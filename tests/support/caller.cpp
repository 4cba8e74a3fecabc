/*
 * Turns the loose values of a test caller into a record by fitting each to its column width; the
 * name's fill follows it, while the town's fill stands in front.
 */
#include "support/caller.h"

#include "text/fields.h"

namespace kst3x {

CallerRecord FixedWidthCaller(const CallerValues& values) {
  CallerRecord caller;
  caller.name = FitLeft(values.name, 25, kMiddleDot);
  caller.city = PadLeft(values.city, 30, kMiddleDot);
  caller.totalCalls = PadLeft(values.calls, 6);
  caller.totalUploads = PadLeft(values.uploads, 6);
  caller.totalDownloads = PadLeft(values.downloads, 6);
  caller.uploadKilobytes = PadLeft(values.uploadKilobytes, 7);
  caller.downloadKilobytes = PadLeft(values.downloadKilobytes, 7);
  caller.totalMessages = PadLeft(values.messages, 6);
  caller.baud = PadLeft(values.baud, 8);
  caller.callTime = PadLeft(values.callTime, 5);
  return caller;
}

}  // namespace kst3x
