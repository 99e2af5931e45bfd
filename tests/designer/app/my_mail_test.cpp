// "My mail": the author's own stored accounts, checked against the test Dovecot, drawn by the
// window's preview and flyout designer and by --render / --render-flyout --my-mail, without a
// store value changing and without the mail reaching a saved thumbnail.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "designer/app/flyout_designer_installer.h"
#include "designer/app/flyout_headless.h"
#include "designer/model/designer_settings.h"
#include "designer/model/my_mail.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/mail_source_switch.h"
#include "designer/windows/preview_designer.h"
#include "designer/windows/preview_wiring.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace kestrine::document {
namespace {

// The recognisable tail sits at the very end, so the comparison with messages[0].subject in the
// first test fails even if only the last few of the 200 characters are lost on the way from server
// to designer.
const std::string kLongSubject = std::string(188, 'L') + " end of line";  // 200 characters

// The subject stays on one unfolded header line, and the empty line after Message-ID ends the
// headers; without it "Body." would be read as part of them.
std::string LongMessage() {
  return "From: Long Sender <long@example.org>\nTo: ann@example.org\nSubject: " + kLongSubject +
         "\nDate: Fri, 06 Mar 2009 09:30:00 +0000\nMessage-ID: <long@example.org>\n\nBody.\n";
}

// A theme whose rows show what My mail replaces (no clock placeholders: the window and a
// separate program draw at different moments), and a mail table whose one cell is the subject.
constexpr char kTheme[] =
    "\t<caption_text_small>%c%</caption_text_small>\r\n"
    "\t<unread_text_small>%u% of %t%, %ms% %mst%</unread_text_small>\r\n"
    "\t<total_text_small>%S1%</total_text_small>\r\n"
    "\t<flyout_width>400</flyout_width>\r\n"
    "\t<flyout_height>120</flyout_height>\r\n"
    "\t<flyouttable_columns_0>1</flyouttable_columns_0>\r\n"
    "\t<flyouttable_rows_0>1</flyouttable_rows_0>\r\n"
    "\t<flyouttable_type_0>1</flyouttable_type_0>\r\n"
    "\t<flyouttable_font_0>dejavu sans</flyouttable_font_0>\r\n"
    "\t<flyouttable_fontsize_0>12</flyouttable_fontsize_0>\r\n"
    "\t<flyouttable_fontcolor_0>000000</flyouttable_fontcolor_0>\r\n"
    "\t<flyouttable_tableborder_0>1</flyouttable_tableborder_0>\r\n"
    "\t<flyouttable_tablecolor_0>ffffff</flyouttable_tablecolor_0>\r\n"
    "\t<flyouttable_columnwidth_0_0>380</flyouttable_columnwidth_0_0>\r\n"
    "\t<flyouttable_rowheight_0_0>24</flyouttable_rowheight_0_0>\r\n"
    "\t<flyouttable_spanning_content_x_0_0>0</flyouttable_spanning_content_x_0_0>\r\n"
    "\t<flyouttable_spanning_content_y_0_0>0</flyouttable_spanning_content_y_0_0>\r\n"
    "\t<flyouttable_spanning_contenttype_0_0>0</flyouttable_spanning_contenttype_0_0>\r\n"
    "\t<flyouttable_spanning_contentkey_0_0></flyouttable_spanning_contentkey_0_0>\r\n"
    "\t<flyouttable_spanning_contentvalue_0_0>%su%</flyouttable_spanning_contentvalue_0_0>\r\n";

// QImage's == is false when two images differ in format, and a picture drawn in memory need not
// have the format of one read back from a PNG. Bringing both to RGB32 leaves only size and colour
// to compare, with alpha out of play.
QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Each test starts from three accounts that have been checked once against the mail server, so the
// stored data is already there when the designer reads it. The same designer folder and
// configuration folder serve the window in this process and the program started by Kestrine(),
// which is why their pictures can be compared.
class MyMail : public ::testing::Test {
 protected:
  void SetUp() override {
    bf::testing::MailServer& server = bf::testing::SharedMailServer();
    ASSERT_TRUE(server.Running()) << server.Error();
    ASSERT_TRUE(server.AddUser("mymail_ann", "ann-secret"));
    ASSERT_TRUE(server.AddUser("mymail_ben", "ben-secret"));
    ASSERT_TRUE(server.Deliver("mymail_ann", bf::testing::ReadSample("utf8_subject.eml")));
    ASSERT_TRUE(server.Deliver("mymail_ann", LongMessage()));
    ASSERT_TRUE(server.Deliver("mymail_ben", bf::testing::ReadSample("plain_ascii.eml"), {"Seen"}));
    m_box.AddAccount("Anna", "IMAP4", server.Host(), server.ImapPort(), "mymail_ann", "ann-secret");
    m_box.AddAccount("Ben", "POP3", server.Host(), server.Pop3Port(), "mymail_ben", "ben-secret");
    // The user exists and only the password is wrong, so the check gets as far as the login and
    // fails there. That gives the tests an account with an error status beside two that work.
    m_box.AddAccount("Broken", "IMAP4", server.Host(), server.ImapPort(), "mymail_ann", "wrong");
    // The ids follow the order of the AddAccount calls above. SSL_CERT_FILE names the test
    // server's own certificate authority, which no system certificate list would contain.
    for (const char* id : {"0", "1", "2"})
      m_box.RunFull({"INSTANTCHECK", id}, {{"SSL_CERT_FILE", server.CaFile()}});

    const QString designer = m_designer.path() + u'/';
    testing::GiveEngineFiles(m_designer.path(), m_box);
    // The program is copied beside the engine files because Kestrine() starts it from this folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRINE_PROGRAM), designer + QStringLiteral("kestrine")));
    // This has to come before WriteSetting and before any window is built, so that code in this
    // process that looks up the configuration folder finds the sandbox's. Programs started by
    // Kestrine() get the same value explicitly.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_box.ConfigHome()));
    ASSERT_TRUE(WriteSetting(QStringLiteral("UpdateThumbnails"), 1, QStringLiteral("Settings"), QString()).ok());
    ASSERT_TRUE(QDir().mkpath(designer + QStringLiteral("Themes/Mine")));
    m_theme = designer + QStringLiteral("Themes/Mine/theme.xml");
    QFile file(m_theme);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>Mine</name>\r\n");
    file.write(kTheme);
    file.write("</general>\r\n");
  }

  // The engine's part of the store, as a registry export shows it (strings as stored).
  QString EngineStore() {
    // Both streams are buffered by QProcess while it waits, so the whole dump can be read after
    // the tool has ended. A tool that hangs fails the test after 30 seconds.
    QProcess dump;
    dump.start(QStringLiteral(BF_STORE_TOOL), {QStringLiteral("--db"), QString::fromStdString(m_box.StorePath()),
                                               QStringLiteral("--raw"), QStringLiteral("Software\\Brindlefold\\Ostrel")});
    EXPECT_TRUE(dump.waitForFinished(30000));
    return QString::fromUtf8(dump.readAllStandardOutput());
  }

  // The program as an author runs it, over the same designer folder and store.
  int Kestrine(const QStringList& arguments, QString* errors = nullptr) {
    // Returns the exit code, or -1 after a crash, so that a crash can't pass for one of the codes
    // 0, 1 and 2 the tests expect. When given, errors is overwritten on each call and holds the
    // last run's output only.
    QProcess kestrine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(m_box.ConfigHome()));
    kestrine.setProcessEnvironment(environment);
    kestrine.start(m_designer.path() + QStringLiteral("/kestrine"), arguments);
    EXPECT_TRUE(kestrine.waitForFinished(60000));
    if (errors) *errors = QString::fromLocal8Bit(kestrine.readAllStandardError());
    return kestrine.exitStatus() == QProcess::NormalExit ? kestrine.exitCode() : -1;
  }
  QImage Rendered(const QStringList& arguments) {
    // Every call uses the same file name, so the previous picture is removed first: a run that
    // writes nothing then yields a null image instead of the earlier result. The output path goes
    // last, after the caller's options.
    const QString out = m_work.filePath(QStringLiteral("out.png"));
    QFile::remove(out);
    QString errors;
    EXPECT_EQ(Kestrine(arguments + QStringList{out}, &errors), 0) << errors.toStdString();
    return Opaque(QImage(out));
  }

  // The window as the program puts it together, with the theme open.
  void OpenWindow() {
    // Messages and preview errors are collected in m_told instead of opening boxes that would
    // block the test, and every question is answered yes.
    Prompts prompts;
    prompts.inform = [this](QWidget*, const QString& message) { m_told << message; };
    prompts.confirm = [](QWidget*, const QString&) { return true; };
    m_window = std::make_unique<TKestrine>(m_designer.path() + u'/', prompts);
    auto pane = canvas::PreviewPaneFor(*m_window, [this](QWidget*, const QString& error) { m_told << error; });
    // The plain pointer has to be taken before the move, which hands the pane to the window. It is
    // valid only as long as m_window lives.
    m_pane = pane.get();
    m_window->InstallPreview(std::move(pane));
    flyout::InstallFlyoutDesigner(*m_window);
    m_window->show();
    m_window->MailSource().RefreshAvailability();
    m_window->OpenThemeFile(m_theme);
  }
  // Entry 0 is sample mail and entry 1 is My mail.
  QComboBox* MailCombo() const { return m_window->findChild<QComboBox*>(QStringLiteral("MailCombo")); }

  bf::testing::CheckingSandbox m_box;
  QTemporaryDir m_designer, m_work;
  QString m_theme;
  QStringList m_told;
  // Declared after the folders and m_told, so it is destroyed before them: the window's callbacks
  // write to m_told and its theme lies in m_designer.
  std::unique_ptr<TKestrine> m_window;
  canvas::PreviewPane* m_pane = nullptr;
};

TEST_F(MyMail, TheEnginesDataFileGivesEveryAccountWithItsNewestMessages) {
  const auto mail = ReadStoredMail(m_designer.path() + u'/');
  ASSERT_TRUE(mail) << mail.message();
  ASSERT_EQ(mail->size(), 3u);
  const RealMailbox& anna = (*mail)[0];
  EXPECT_EQ(anna.name, QStringLiteral("Anna"));
  EXPECT_EQ(anna.total, 2);
  EXPECT_EQ(anna.status, 0);
  ASSERT_EQ(anna.messages.size(), 2u);
  EXPECT_EQ(anna.messages[0].subject, QString::fromStdString(kLongSubject));  // newest first
  EXPECT_TRUE(anna.messages[1].subject.contains(QStringLiteral("\u20ac"))) << anna.messages[1].subject.toStdString();
  EXPECT_EQ((*mail)[1].name, QStringLiteral("Ben"));
  // An account whose check failed is still listed, with status 3 and the server's reason, instead
  // of being dropped from the result.
  EXPECT_EQ((*mail)[2].status, 3);
  EXPECT_TRUE((*mail)[2].statusInfo.contains(QStringLiteral("Wrong Username or Password.")));
}

TEST_F(MyMail, WindowAndCommandsDrawTheSameMailAndTheStoreStaysAsItWas) {
  const QString storeBefore = EngineStore();
  // Two empty dumps would compare equal at the end, so finding an account name here proves that
  // the tool really read the store.
  ASSERT_TRUE(storeBefore.contains(QStringLiteral("Anna")));
  OpenWindow();
  QComboBox* accounts = m_window->DrawAccountsCombo();
  ASSERT_EQ(accounts->currentIndex(), 2);
  // Drawn by the separate program while the window still shows sample mail; the thumbnail written
  // by the later save is compared with this picture.
  const QImage sampleThumbnail = Rendered({QStringLiteral("--render"), m_theme, QStringLiteral("--thumbnail")});

  // The author picks "My mail" beside "Show Accounts".
  ASSERT_TRUE(MailCombo()->isEnabled());
  // The key press goes through the box as a user's would: Down moves from entry 0 to entry 1, and
  // that change alone has to load the mail.
  MailCombo()->setFocus();
  QTest::keyClick(MailCombo(), Qt::Key_Down);
  ASSERT_TRUE(m_window->MailSource().ShownMail()) << m_told.join(u'\n').toStdString();
  EXPECT_TRUE(m_window->findChild<QAction*>(QStringLiteral("ActionMyMail"))->isChecked());
  // The count moves from index 2 to 3 for the three stored accounts and is locked, because it now
  // comes from the store and not from the author.
  EXPECT_EQ(accounts->currentIndex(), 3);
  EXPECT_FALSE(accounts->isEnabled());

  // The count's own render draws the background alone; the next periodic redraw draws it all.
  const QImage command = Rendered({QStringLiteral("--render"), m_theme, QStringLiteral("--my-mail")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Opaque(m_pane->LastRenderedPreview()) == command; }, 10000))
      << "the window and --render --my-mail draw the same gadget";
  // The sample picture is drawn with three mailboxes too, so a difference must come from the mail
  // itself and not from the number of accounts.
  EXPECT_FALSE(command == Rendered({QStringLiteral("--render"), m_theme, QStringLiteral("--mailboxes"),
                                    QStringLiteral("3")}))
      << "My mail is not the sample mail";

  // The flyout designer's mail table shows the first account's newest message.
  QTest::mouseClick(m_window->LinkLabel(QStringLiteral("Label5")), Qt::LeftButton);
  auto* designer = m_window->findChild<flyout::TPreviewDesigner*>(QStringLiteral("PreviewDesigner"));
  ASSERT_NE(designer, nullptr);
  // The design surface is larger than the flyout, so only the flyout's area is cut out of it;
  // otherwise the size alone would make it differ from the command's picture.
  const QImage flyoutWindow = Opaque(flyout::FlyoutAreaOf(designer->Surface(), m_window->Document()));
  const QImage flyoutCommand =
      Rendered({QStringLiteral("--render-flyout"), m_theme, QStringLiteral("--my-mail"), QStringLiteral("--mails"),
                QStringLiteral("1")});
  EXPECT_TRUE(flyoutWindow == flyoutCommand) << "the flyout designer and --render-flyout --my-mail agree";
  EXPECT_FALSE(flyoutCommand ==
               Rendered({QStringLiteral("--render-flyout"), m_theme, QStringLiteral("--mails"), QStringLiteral("1")}));

  // Saving while My mail is shown writes the sample-mail thumbnail.
  m_window->SaveTheme();
  EXPECT_TRUE(Opaque(QImage(m_designer.path() + QStringLiteral("/Themes/Mine/thumbnail.png"))) == sampleThumbnail);

  // Back to sample mail: the author's count comes back and may be chosen again.
  m_window->findChild<QAction*>(QStringLiteral("ActionSampleMail"))->trigger();
  EXPECT_EQ(m_window->MailSource().ShownMail(), nullptr);
  EXPECT_EQ(accounts->currentIndex(), 2);
  EXPECT_TRUE(accounts->isEnabled());

  // The window is closed before the second dump, so anything it might write while closing would
  // show up in the comparison as well.
  m_window.reset();
  EXPECT_EQ(EngineStore(), storeBefore) << "reading My mail changes nothing in the store";
}

TEST_F(MyMail, WithoutStoredAccountsMyMailIsDisabledAndSaysWhy) {
  // SetUp has stored and checked the accounts, so they are taken out again by name, leaving a
  // store that exists but has no accounts.
  for (const char* name : {"Anna", "Ben", "Broken"}) m_box.Run({"REMOVESERVER", name});
  OpenWindow();
  QAction* myMail = m_window->findChild<QAction*>(QStringLiteral("ActionMyMail"));
  EXPECT_FALSE(myMail->isEnabled());
  EXPECT_TRUE(myMail->toolTip().contains(QStringLiteral("No mail accounts are stored"))) << myMail->toolTip().toStdString();
  EXPECT_TRUE(MailCombo()->itemData(1, Qt::ToolTipRole).toString().contains(QStringLiteral("No mail accounts")));
  // Down would normally move to entry 1; the box skips disabled entries, and with none after it
  // the choice stays at 0.
  QTest::keyClick(MailCombo(), Qt::Key_Down);
  EXPECT_EQ(MailCombo()->currentIndex(), 0) << "a disabled choice cannot be made";
  EXPECT_EQ(m_window->MailSource().ShownMail(), nullptr);

  QString errors;
  EXPECT_EQ(Kestrine({QStringLiteral("--render"), m_theme, m_work.filePath(QStringLiteral("none.png")),
                      QStringLiteral("--my-mail")},
                     &errors),
            1);
  EXPECT_TRUE(errors.contains(QStringLiteral("No mail accounts are stored"))) << errors.toStdString();
  EXPECT_FALSE(QFile::exists(m_work.filePath(QStringLiteral("none.png"))));
  // The accounts are still missing here, yet the exit code is 2 and not 1: the clash between
  // --my-mail and --thumbnail is reported ahead of the empty store.
  EXPECT_EQ(Kestrine({QStringLiteral("--render"), m_theme, m_work.filePath(QStringLiteral("none.png")),
                      QStringLiteral("--my-mail"), QStringLiteral("--thumbnail")},
                     &errors),
            2);
  EXPECT_TRUE(errors.contains(QStringLiteral("always drawn with sample mail"))) << errors.toStdString();
}

}  // namespace
}  // namespace kestrine::document
