// The account commands. Store failures stay silent: the commands reply as if they had worked.
#include "engine/accounts/account_commands.h"

#include <array>

#include "engine/accounts/account_records.h"
#include "engine/accounts/number_text.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"

namespace ostrel::accounts {

using namespace ostrel::store;

namespace {

constexpr std::u16string_view kOk = u"OK";
constexpr std::u16string_view kFail = u"FAIL";

// The text settings an UPDATESERVER operand carries; the three numbers are handled apart.
struct TextOperand {
  int position;
  std::u16string_view value;
  bool resetsLists;  // a change of this setting makes the stored message lists stale
};
constexpr std::array kUpdateTexts{
    TextOperand{3, u"Address", true},         TextOperand{4, u"Protocol", true},
    TextOperand{6, u"UserId", true},          TextOperand{7, u"Password", true},
    TextOperand{9, u"OutputPath", false},     TextOperand{10, u"OutputPrefix", false},
    TextOperand{12, u"MailboxName", true},    TextOperand{13, u"DeletePermanently", false},
    TextOperand{16, u"MailClient", false},    TextOperand{17, u"PlaySound", false},
    TextOperand{18, u"AutomaticRead", false},
};
struct NumberOperand {
  int position;
  std::u16string_view value;
};
constexpr std::array kUpdateNumbers{
    NumberOperand{5, u"Port"}, NumberOperand{8, u"RetrieveCount"}, NumberOperand{11, u"UseSSL"}};

// Whatever the account held, a fresh record with placeholders the caller is expected to fill.
void AddAccount(std::u16string_view name) {
  if (name.empty()) return;
  // One transaction: two ADDSERVER runs at once must not hand out the same Identifier.
  Atomically([&] {
    const std::int32_t identifier = NextIdentifier();
    auto text = [&](std::u16string_view value, std::u16string_view content) {
      WriteString(value, content, kServerList, name);
    };
    auto number = [&](std::u16string_view value, std::int32_t content) {
      WriteInteger(value, content, kServerList, name);
    };
    text(u"Address", u"IP-ADDRESS");
    text(u"Protocol", kProtocolImap);
    number(u"Port", 143);
    text(u"UserId", u"UserId");
    text(u"Password", u"Password");
    number(u"RetrieveCount", 10);
    text(u"OutputPath", u"");
    text(u"OutputPrefix", u"");
    number(u"UseSSL", 0);
    text(u"MailboxName", u"inbox");
    text(u"DeletePermanently", u"");
    text(u"ShowTotalCount", u"total");
    text(u"ShowUnreadCount", u"unread");
    number(u"Identifier", identifier);
    text(u"MailClient", u"");
    text(u"PlaySound", u"Play");
    text(u"AutomaticRead", u"AutoRead");
  });
}

void UpdateAccount(const run::Run& run) {
  const std::u16string name = run.CommandArgument(2);
  if (name.empty()) return;
  Atomically([&] {
    bool connectionChanged = false;
    for (const auto& operand : kUpdateNumbers) {
      const std::int32_t number = ReadLenientInteger(run.CommandArgument(operand.position));
      connectionChanged |= ReadInteger(operand.value, kServerList, name) != number;
      WriteInteger(operand.value, number, kServerList, name);
    }
    for (const auto& operand : kUpdateTexts) {
      const std::u16string text = run.CommandArgument(operand.position);
      if (operand.resetsLists) connectionChanged |= ReadString(operand.value, kServerList, name) != text;
      WriteString(operand.value, text, kServerList, name);
    }
    WriteString(u"ShowTotalCount", u"true", kServerList, name);
    WriteString(u"ShowUnreadCount", u"true", kServerList, name);
    // Other settings may show another mailbox: the next scan must count every message as new
    // and fetch every header again.
    if (connectionChanged) {
      for (const auto value : {u"Uid", u"MD5", u"FullUidList"}) WriteString(value, u"", kServerList, name);
    }
  });
}

std::u16string DescribeAccount(std::u16string_view name) {
  if (!AccountExists(name)) return {};
  const TServerParams params = ReadAccount(name);
  const auto number = [](std::int32_t value) { return DecimalText(value); };
  const std::array<std::u16string, 17> fields{
      params.Address,      params.Protocol,       number(params.Port),
      params.UserId,       params.Password,       number(params.RetrieveCount),
      params.OutputPath,   params.OutputPrefix,   number(params.UseSSL),
      params.MailboxName,  params.DeletePermanently, params.ShowTotalCount,
      params.ShowUnreadCount, number(ReadInteger(u"Identifier", kServerList, name)),
      params.MailClient,   params.PlaySound,      params.AutomaticRead};
  std::u16string record;
  for (const auto& field : fields) {
    record += field;
    record += u'\t';
  }
  return record;
}

std::u16string ListAccounts() {
  std::u16string names;
  for (const auto& name : ListSubKeys(kServerList)) {
    if (!names.empty()) names += u'\t';
    names += name;
  }
  return names;
}

bool RenameAccount(std::u16string_view oldName, std::u16string_view newName) {
  // An empty name would create a nameless key under ServerList.
  if (newName.empty()) return false;
  return MoveKey(oldName, newName, kServerList);
}

void ClearAll() {
  for (const auto key : {u"Queue", u"ServerList", u"Settings", u"Transfer"}) DeleteKey(key);
}

}  // namespace

void RunUpdateServer(run::Run& run) {
  UpdateAccount(run);
  run.WriteReply(kOk);
}

void RunAddServer(run::Run& run) {
  AddAccount(run.CommandArgument(2));
  run.WriteReply(kOk);
}

void RunClearAll(run::Run& run) {
  ClearAll();
  run.WriteReply(kOk);
}

void RunGetId(run::Run& run) {
  run.WriteReply(DecimalText(ReadInteger(u"Identifier", kServerList, run.CommandArgument(2))));
}

void RunRemoveServer(run::Run& run) {
  const std::u16string name = run.CommandArgument(2);
  // Without a name the deletion would take the whole ServerList.
  if (!name.empty()) DeleteKey(kServerList, name);
  run.WriteReply(kOk);
}

void RunRenameServer(run::Run& run) {
  run.WriteReply(RenameAccount(run.CommandArgument(2), run.CommandArgument(3)) ? kOk : kFail);
}

void RunListServers(run::Run& run) { run.WriteReply(ListAccounts()); }

void RunGetServer(run::Run& run) { run.WriteReply(DescribeAccount(run.CommandArgument(2))); }

}  // namespace ostrel::accounts
