#pragma once
// The "Sample mail / My mail" switch of the main window: two actions in the View menu and a box
// beside "Show Accounts", always showing the same choice.
//
// Sample mail is the designer's invented values. My mail reads the author's stored accounts
// through the designer's engine (nothing is checked, contacted or stored) and hands them to the
// preview and the flyout designer; the "Show Accounts" box then shows their number and is
// disabled, and the count chosen before comes back with sample mail. Without stored accounts My
// mail is disabled, its tooltip saying why. Thumbnails never use it (they draw sample mail).
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "designer/model/my_mail.h"

class QAction;
class QComboBox;
class QMenu;

namespace kestrine::document {

inline constexpr char kSampleMail[] = "Sample mail";
inline constexpr char kMyMail[] = "My mail";
// The same in the View menu, with their keys.
inline constexpr char kSampleMailEntry[] = "&Sample mail";
inline constexpr char kMyMailEntry[] = "&My mail";
inline constexpr char kMyMailTip[] = "Draw the theme with the accounts and newest messages the gadget shows you";

class MailSourceSwitch : public QObject {
  Q_OBJECT

 public:
  // accountsCombo is the window's "Show Accounts" box; tell shows a failure to the author.
  MailSourceSwitch(QComboBox* accountsCombo, QString designerFolder, EngineCaller call,
                   std::function<void(const QString&)> tell, QObject* parent);

  QComboBox* Combo() const { return m_combo; }  // "MailCombo"
  QAction* SampleMailAction() const { return m_sampleAction; }
  QAction* MyMailAction() const { return m_myMailAction; }
  // Adds the two actions to the View menu; the availability is asked again whenever it opens.
  void AddTo(QMenu* viewMenu);

  // Asks the engine whether accounts are stored and enables My mail accordingly.
  void RefreshAvailability();
  // The switch's work: My mail reads the stored mail; a failure keeps sample mail and says why.
  void ShowMyMail(bool on);

  // The mail drawn: the stored accounts while My mail is on, else null.
  const std::vector<RealMailbox>* ShownMail() const { return m_showing ? &m_mail : nullptr; }
  // The mailbox count sample mail draws (the "Show Accounts" choice, kept while My mail is on).
  int SampleMailboxCount() const;
  // The controls follow the window's other combos (disabled until a theme is open).
  void SetEnabled(bool enabled);
  bool AccountsComboEnabled(bool enabled) const { return enabled && !m_showing; }

 signals:
  // The mail to draw changed (ShownMail), before the mailbox count follows it.
  void mailSourceChanged();

 private:
  void SetAvailable(bool available);
  void ShowChoice();

  QComboBox* m_accounts;
  QComboBox* m_combo;
  QAction* m_sampleAction;
  QAction* m_myMailAction;
  QString m_designerFolder;
  EngineCaller m_call;
  std::function<void(const QString&)> m_tell;
  std::vector<RealMailbox> m_mail;
  bool m_showing = false;
  bool m_available = true;
  int m_sampleCount = 2;
};

}  // namespace kestrine::document
