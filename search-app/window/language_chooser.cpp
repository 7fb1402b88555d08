// The language chooser: stores the 2D edition's language for the next start of the app and the plug-in.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

#include "otui/catalog.hpp"
#include "otui/preference.hpp"
#include "window.hpp"
#include "window_parts.hpp"

namespace {

// Empty when HOME is unset. The result is the folder where the language choice is read and saved.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// Entry of the chooser for a code: 1 + its position among the 14 codes, 0 (automatic) for any other.
int entryForCode(const std::string& code) {
  // Entry 0 is the automatic choice, so the code at index i maps to entry i + 1.
  for (std::size_t i = 0; i < otui::languageCount; ++i) {
    if (code == otui::languageCodes[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

// Shows a modal chooser for the 2D edition's language and stores the choice in the home folder.
// The running window keeps its current language. Does nothing while a search or an import runs.
void OTWindow::chooseLanguage() {
  if (app_->searching() || app_->importing()) return;
  QDialog dialog(this);
  dialog.setObjectName("languageChooser");
  dialog.setWindowTitle(QString::fromStdString(OTLocal("Sprache wählen")));
  auto* layout = new QVBoxLayout;
  QLabel* message = OTLabel(QString::fromStdString(OTLocal("Sprache wählen")), 13, otcolour::label);
  QFont bold = message->font();
  bold.setBold(true);
  message->setFont(bold);
  QLabel* informative =
      OTLabel(QString::fromStdString(OTLocal("Die Sprache wird nur auf diesem Gerät gespeichert.")), 11, otcolour::secondary);
  auto* popup = new QComboBox;
  popup->setObjectName("languagePopup");
  popup->setFixedSize(300, 28);
  popup->addItem(QString::fromStdString(OTLocal("Automatisch (Systemsprache)")));
  for (const char* name : otui::languageNames) popup->addItem(QString::fromUtf8(name));
  // A stored code preselects its entry. With nothing stored, the language in effect now is
  // preselected instead of the automatic entry.
  std::string stored = otui::readLanguage(otui::Edition2D, homeFolder());
  popup->setCurrentIndex(entryForCode(stored.empty() ? otui::currentLanguage(otui::Edition2D) : stored));
  auto* buttons = new QDialogButtonBox;
  QPushButton* apply = buttons->addButton(QString::fromStdString(OTLocal("Übernehmen")), QDialogButtonBox::AcceptRole);
  apply->setObjectName("applyLanguage");
  apply->setDefault(true);
  buttons->addButton(QString::fromStdString(OTLocal("Abbrechen")), QDialogButtonBox::RejectRole)->setObjectName("cancelLanguage");
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(message);
  layout->addWidget(informative);
  layout->addWidget(popup);
  layout->addWidget(buttons);
  dialog.setLayout(layout);
  // Cancelling or closing the dialog stores nothing.
  if (dialog.exec() != QDialog::Accepted) return;

  // The chosen entry is turned back into a code through otui, the reverse of entryForCode.
  std::string code = otui::languageForIndex(popup->currentIndex());
  // If saving fails, the error goes to the status line and no confirmation is shown.
  if (!otui::saveLanguage(otui::Edition2D, code, homeFolder())) {
    app_->setStatus(OTLocal("Die Sprache konnte nicht lokal gespeichert werden."), true);
    return;
  }
  // The confirmation speaks the newly stored language, not the one this window runs in.
  QMessageBox confirmation(this);
  confirmation.setObjectName("languageSaved");
  // Plain text keeps markup-like characters in translated strings from being read as rich text.
  confirmation.setTextFormat(Qt::PlainText);
  confirmation.setText(QString::fromStdString(otui::translate("Sprache gespeichert", code)));
  confirmation.setInformativeText(QString::fromStdString(otui::translate(
      "Die neue Sprache ist gespeichert. Dieses Suchfenster wird beim nächsten Öffnen aktualisiert. Bitte DaVinci Resolve neu starten.",
      code)));
  confirmation.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  // The "ar" code lays the confirmation out right to left, as main does for the whole app.
  if (code == "ar") confirmation.setLayoutDirection(Qt::RightToLeft);
  confirmation.exec();
}
