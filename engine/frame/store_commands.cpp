#include "engine/frame/store_commands.h"

#include "engine/run/dialogs.h"
#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "engine/store/scramble.h"
#include "platform/text/codepage.h"

namespace ostrel::frame {

namespace {
constexpr std::u16string_view kTransfer = u"Transfer";
}

void RunReadReg(run::Run& run) {
  const std::u16string name = run.CommandArgument(2);
  // The look and the read share one read transaction (the gadget asks this many times a
  // second); a missing value makes no key.
  std::u16string text;
  store::Reading([&] { text = store::ValueExists(name, kTransfer) ? store::ReadString(name, kTransfer) : u""; });
  run.WriteReply(text);
}

void RunWriteReg(run::Run& run) { store::WriteString(run.CommandArgument(2), run.CommandArgument(3), kTransfer); }

void RunEncrypt(run::Run& run) {
  // The ciphered units are not text: callers receive the low byte of each, whatever it is.
  run.WriteReplyBytes(bf::text::LowBytes(store::ComplementCipher(run.CommandArgument(2), store::Installation().engineKey)));
}

void RunDebug(run::Run& run) {
  const std::u16string scrambled = store::ScrambleValue(u"Encryption test completed succesfully!");
  run::ShowMessage(run, scrambled);
  run::ShowMessage(run, store::UnscrambleValue(scrambled));
}

}  // namespace ostrel::frame
