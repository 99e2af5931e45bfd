#include "engine/frame/engine_start.h"

#include <exception>

#include "engine/frame/dispatch.h"
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"

namespace ostrel::frame {

namespace {

constexpr std::u16string_view kSettings = u"Settings";
constexpr std::u16string_view kTransfer = u"Transfer";

struct IntegerDefault {
  std::u16string_view name;
  std::int32_t value;
};

constexpr IntegerDefault kIntegerDefaults[] = {
    {u"WatchDogTimeOut", 300}, {u"CurrentlyRetrieving", 0}, {u"AllowOnlyOneInstance", 1}, {u"Timeout", 5}};

struct StringDefault {
  std::u16string_view key;
  std::u16string_view name;
  std::u16string_view value;
};

constexpr StringDefault kStringDefaults[] = {
    {kSettings, u"Output", u"output"},   {kSettings, u"Attachments", u"attachments"},
    {kTransfer, u"TestOutput", u""},     {kTransfer, u"TestFlag", u""},
    {kTransfer, u"TestStage", u""},      {kTransfer, u"UpdateCheck", u""},
    {kTransfer, u"UpdateResponse", u""},
};

void ReportEscapedFailure(const char* what) { run::TellOnStandardError(what); }

}  // namespace

bool DefaultsPresent() {
  // LastRun is in neither table because its default is the current time, so it has to be named
  // here and in ApplyDefaultSettings alike.
  std::vector<std::u16string_view> settings{u"LastRun"}, transfer;
  for (const auto& setting : kIntegerDefaults) settings.push_back(setting.name);
  // Sorting the names by key first lets two store calls answer for all of them.
  for (const auto& setting : kStringDefaults) (setting.key == kSettings ? settings : transfer).push_back(setting.name);
  return store::ValuesExist(settings, kSettings) && store::ValuesExist(transfer, kTransfer);
}

void ApplyDefaultSettings() {
  // Each value is tested by itself: if only Timeout is missing, 5 is written for it and the other
  // settings keep what they hold.
  for (const auto& setting : kIntegerDefaults)
    if (!store::ValueExists(setting.name, kSettings)) store::WriteInteger(setting.name, setting.value, kSettings);
  if (!store::ValueExists(u"LastRun", kSettings)) store::WriteFloat(u"LastRun", store::Now(), kSettings);
  for (const auto& setting : kStringDefaults)
    if (!store::ValueExists(setting.name, setting.key)) store::WriteString(setting.name, setting.value, setting.key);
}

void ReadStartSettings(run::Run& run) {
  run.StartWatchdog(store::ReadInteger(u"WatchDogTimeOut", kSettings));
  run.outputName = store::ReadString(u"Output", kSettings);
  run.attachmentsName = store::ReadString(u"Attachments", kSettings);
}

void EngineStart(run::Run& run) {
  // Every request starts an engine, and nearly always the defaults exist: the checks and the
  // start-up reads then share one read transaction.
  bool present = false;
  store::Reading([&] {
    present = DefaultsPresent();
    if (present) ReadStartSettings(run);
  });
  if (!present) {
    ApplyDefaultSettings();
    ReadStartSettings(run);
  }
  if (run.outputName.empty()) {
    run.outputName = u"MailCache";
    store::WriteString(u"Output", run.outputName, kSettings);
  }
  if (run.attachmentsName.empty()) {
    run.attachmentsName = u"AttachmentCache";
    store::WriteString(u"Attachments", run.attachmentsName, kSettings);
  }

  if (const Handler handler = FindCommand(run.CommandWord())) {
    try {
      handler(run);
    } catch (const std::exception& failure) {
      ReportEscapedFailure(failure.what());
      run.IdleUntilWatchdog();
    } catch (...) {
      ReportEscapedFailure("Unexpected failure.");
      run.IdleUntilWatchdog();
    }
  }
  run.EndRun();
}

}  // namespace ostrel::frame
