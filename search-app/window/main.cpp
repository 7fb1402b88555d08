// Orbiterra-Orte: find places and route stations, run the import runtime, hand the packages to the plug-in.
#include <QApplication>

#include <exception>

#include "otui/preference.hpp"
#include "window.hpp"
#include "window_parts.hpp"

namespace {

// Exceptions end in the event loop's handler: logged to standard error, the app goes on.
class OTApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      qWarning("Orbiterra-Orte: %s", e.what());
    } catch (...) {
      qWarning("Orbiterra-Orte: unknown exception");
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool routeMode = OTWantsRouteMode(argc, argv);
  OTApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Orbiterra-Orte"));
  // A user without a stored choice gets the language in effect now, which the plug-in reads too.
  otui::persistInitialLanguage(otui::Edition2D);
  if (otui::currentLanguage(otui::Edition2D) == "ar") application.setLayoutDirection(Qt::RightToLeft);
  OTApplyDarkLook();
  OTWindow window(OTSystemEnvironment({}), routeMode);
  window.show();
  window.raise();
  window.activateWindow();
  return application.exec();
}
