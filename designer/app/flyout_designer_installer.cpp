#include "designer/app/flyout_designer_installer.h"

#include <QMessageBox>

#include "designer/windows/kestrine_unit.h"
#include "designer/windows/mail_source_switch.h"
#include "designer/windows/preview_designer.h"

namespace kestrine::flyout {

void InstallFlyoutDesigner(document::TKestrine& window) {
  FlyoutDesignerServices services;
  services.inform = [](QWidget* parent, const QString& message) {
    QMessageBox::information(parent, QString::fromLatin1(document::kApplicationTitle), message);
  };
  services.confirm = [](QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, QString::fromLatin1(document::kApplicationTitle), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  services.pickThemeFile = [&window](const QString& filter, const QString& title) {
    return window.PickThemeFile(filter, title);
  };
  services.themeFolder = [&window] { return window.ThemeFolder(); };
  services.reader = window.TypedValueReader();
  auto* designer = new TPreviewDesigner(window.Document(), std::move(services), &window);
  designer->AddEditActions(window.UndoAction(), window.RedoAction());
  // Ctrl+S saves from the designer window too.
  designer->addAction(window.SaveAction());
  QObject::connect(designer, &TPreviewDesigner::closed, &window, [&window] { window.activateWindow(); });
  QObject::connect(&window.MailSource(), &document::MailSourceSwitch::mailSourceChanged, designer,
                   [designer, &window] { designer->ShowMail(window.MailSource().ShownMail()); });
  window.SetLinkAction(QStringLiteral("Label5"), [designer] {
    designer->show();
    designer->raise();
    designer->activateWindow();
  });
}

}  // namespace kestrine::flyout
