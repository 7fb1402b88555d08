#pragma once
// The search app's one window: builds every control, mirrors user input into OTImportApp and
// redraws from it. All of it runs on the main thread.
#include <QMainWindow>

#include <functional>
#include <memory>

#include "otsearch/app.hpp"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class OTSpinner;

// True when any argument after the program name is exactly "--route".
bool OTWantsRouteMode(int argc, const char* const* argv);

class OTWindow : public QMainWindow {
 public:
  // `environment.postMain` is filled with the window's own queue when it is empty.
  OTWindow(OTEnvironment environment, bool routeMode);
  ~OTWindow() override;

  std::shared_ptr<OTImportApp> app() const { return app_; }
  // Where "Ordner zeigen" goes; the default opens the folder in the desktop's file manager.
  void setRevealHandler(std::function<void(const QString& path)> handler) { reveal_ = std::move(handler); }
  // The language chooser (modal).
  void chooseLanguage();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void makeMenu();
  void makeWindow(bool routeMode);
  void refresh();
  void refreshList(QListWidget* list, int count, const std::function<std::pair<std::string, std::string>(int)>& row,
                   int selected);
  void showSheet(const std::string& title, const std::string& text);
  void showStatusError(const QString& text);

  std::shared_ptr<OTImportApp> app_;
  std::function<void(const QString&)> reveal_;
  bool quitApproved_ = false;
  bool refreshing_ = false;
  std::uint64_t shownResults_ = ~0ull;
  std::uint64_t shownStations_ = ~0ull;

  QLabel* subtitle_ = nullptr;
  QPushButton* placeMode_ = nullptr;
  QPushButton* routeMode_ = nullptr;
  QButtonGroup* modeGroup_ = nullptr;
  QLineEdit* query_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QLabel* hint_ = nullptr;
  QListWidget* table_ = nullptr;
  QLabel* placeholder_ = nullptr;
  QWidget* routePane_ = nullptr;
  QLabel* stationHint_ = nullptr;
  QPushButton* addStationButton_ = nullptr;
  QListWidget* stationTable_ = nullptr;
  QPushButton* removeStationButton_ = nullptr;
  QPushButton* moveStationUpButton_ = nullptr;
  QPushButton* moveStationDownButton_ = nullptr;
  QWidget* mapOptions_ = nullptr;
  QComboBox* radius_ = nullptr;
  QComboBox* endpoint_ = nullptr;
  QLineEdit* endpointField_ = nullptr;
  QWidget* routeOptions_ = nullptr;
  QCheckBox* routeMapCheckbox_ = nullptr;
  QLineEdit* routeEndpointField_ = nullptr;
  QLabel* status_ = nullptr;
  OTSpinner* spinner_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* languageButton_ = nullptr;
  QPushButton* finderButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  QLabel* credit_ = nullptr;
};
