/*
 * Switches the preview between invented mail and the stored accounts. The box and both menu
 * actions lead to ShowMyMail, which changes m_showing and m_mail, has ShowChoice bring the
 * controls into line, emits mailSourceChanged and then sets the accounts box. SetAvailable
 * separately decides whether My mail can be picked, from the engine's answer when the View menu
 * opens or from a read that finds no accounts.
 */
#include "designer/windows/mail_source_switch.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

#include "designer/model/standard_error.h"

namespace kestrine::document {
namespace {

// These are positions in m_combo, so they must match the order in which the constructor adds the
// items.
constexpr int kSampleIndex = 0;
constexpr int kMyMailIndex = 1;
// The "Show Accounts" box offers 0 to 21 mailboxes; more stored accounts show the first 21.
constexpr int kMostAccountsShown = 21;

QString NoAccountsTip() {
  return QObject::tr("%1, so there is no mail of your own to show.").arg(QObject::tr(kNoAccountsStored));
}

}  // namespace

MailSourceSwitch::MailSourceSwitch(QComboBox* accountsCombo, QString designerFolder, EngineCaller call,
                                   std::function<void(const QString&)> tell, QObject* parent)
    : QObject(parent),
      m_accounts(accountsCombo),
      m_combo(new QComboBox(accountsCombo->parentWidget())),
      m_sampleAction(new QAction(tr(kSampleMailEntry), this)),
      m_myMailAction(new QAction(tr(kMyMailEntry), this)),
      m_designerFolder(std::move(designerFolder)),
      m_call(std::move(call)),
      m_tell(std::move(tell)) {
  m_combo->setObjectName(QStringLiteral("MailCombo"));
  m_combo->addItems({tr(kSampleMail), tr(kMyMail)});
  m_sampleAction->setObjectName(QStringLiteral("ActionSampleMail"));
  m_myMailAction->setObjectName(QStringLiteral("ActionMyMail"));
  auto* group = new QActionGroup(this);
  for (QAction* action : {m_sampleAction, m_myMailAction}) {
    action->setCheckable(true);
    group->addAction(action);
  }
  m_sampleAction->setChecked(true);
  SetAvailable(true);
  // activated and triggered come from the user's choice, not from setCurrentIndex or setChecked,
  // so ShowChoice can set the controls without coming back here. They also fire when the current
  // choice is picked again, which is how My mail gets reread.
  connect(m_combo, &QComboBox::activated, this, [this](int index) { ShowMyMail(index == kMyMailIndex); });
  connect(m_sampleAction, &QAction::triggered, this, [this] { ShowMyMail(false); });
  connect(m_myMailAction, &QAction::triggered, this, [this] { ShowMyMail(true); });
}

void MailSourceSwitch::AddTo(QMenu* viewMenu) {
  if (!viewMenu->isEmpty()) viewMenu->addSeparator();
  viewMenu->addAction(m_sampleAction);
  viewMenu->addAction(m_myMailAction);
  viewMenu->addSeparator();
  connect(viewMenu, &QMenu::aboutToShow, this, &MailSourceSwitch::RefreshAvailability);
}

void MailSourceSwitch::RefreshAvailability() {
  if (m_showing) return;  // it is shown: there are accounts
  // Asked as a menu opens: the short answer is waited for without turning the event loop.
  bf::Result<QStringList> names = StoredAccountNames(m_designerFolder, CallEngineDirectly);
  // An engine that cannot answer is said when My mail is chosen; until then it stays offered.
  SetAvailable(!names.ok() || !names->isEmpty());
}

void MailSourceSwitch::SetAvailable(bool available) {
  m_available = available;
  const QString tip = available ? tr(kMyMailTip) : NoAccountsTip();
  m_myMailAction->setEnabled(available);
  m_myMailAction->setToolTip(tip);
  if (auto* model = qobject_cast<QStandardItemModel*>(m_combo->model())) {
    if (QStandardItem* item = model->item(kMyMailIndex)) item->setEnabled(available);
  }
  m_combo->setItemData(kMyMailIndex, tip, Qt::ToolTipRole);
  m_combo->setToolTip(available ? tr("What the preview's mailboxes show: sample mail, or your own accounts") : tip);
}

void MailSourceSwitch::ShowMyMail(bool on) {
  if (!on) {
    // Sample mail is already drawn: the controls are only brought into line and no signal goes
    // out.
    if (!m_showing) return ShowChoice();
    m_showing = false;
    m_mail.clear();
  } else {
    // Chosen again while shown, it reads the mail afresh (the gadget may have checked since).
    bf::Result<std::vector<RealMailbox>> mail = ReadMyMail(m_designerFolder, m_call);
    // An error says nothing about the accounts, so only a successful but empty read disables My
    // mail.
    if (!mail || mail->empty()) {
      if (mail) SetAvailable(false);
      m_tell(mail ? NoAccountsTip() : tr("My mail cannot be shown: %1").arg(ReasonOf(mail.status())));
      // Accounts gone while shown means falling back to sample mail; after an error the mail read
      // earlier stays on show.
      if (mail && m_showing) ShowMyMail(false);
      return ShowChoice();
    }
    // Kept only when switching over, since on a reread the box already holds the number of
    // accounts. With 4 chosen and 30 accounts stored, the box shows 21 and later returns to 4.
    if (!m_showing) m_sampleCount = m_accounts->currentIndex();
    m_mail = std::move(mail).value();
    m_showing = true;
  }
  ShowChoice();
  emit mailSourceChanged();
  m_accounts->setCurrentIndex(m_showing ? std::min(static_cast<int>(m_mail.size()), kMostAccountsShown) : m_sampleCount);
  m_accounts->setEnabled(AccountsComboEnabled(m_combo->isEnabled()));
}

void MailSourceSwitch::ShowChoice() {
  // The user's click has already moved the box, so after a refused choice this puts it back.
  const QSignalBlocker blocker(m_combo);
  m_combo->setCurrentIndex(m_showing ? kMyMailIndex : kSampleIndex);
  (m_showing ? m_myMailAction : m_sampleAction)->setChecked(true);
}

int MailSourceSwitch::SampleMailboxCount() const { return m_showing ? m_sampleCount : m_accounts->currentIndex(); }

void MailSourceSwitch::SetEnabled(bool enabled) { m_combo->setEnabled(enabled); }

}  // namespace kestrine::document
