/*
 * Builds the main window and keeps it in step with an OTImportApp core that owns all state. Each
 * control forwards its one action to the core. The core reports back through a Listener, whose
 * changed callback runs refresh, and refresh copies the core's texts, lists, selections and
 * control flags into the widgets. The refreshing_ flag keeps the selection signals that refresh
 * itself causes from going back to the core, and revision counters rebuild a list only when its
 * content changed. Closing asks the core first and may wait for a running job to reply.
 */
#include "window.hpp"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include <cstring>

#include "otsearch/services.hpp"
#include "window_parts.hpp"

namespace {

// Converts a UTF-8 std::string to QString.
QString tr8(const std::string& text) { return QString::fromStdString(text); }
// Translates a German source string through OTLocal and converts the result.
QString local(const char* german) { return QString::fromStdString(OTLocal(german)); }

// The parent may be null. The button is then reparented when its layout is installed on a widget.
QPushButton* makeButton(const QString& title, QWidget* parent) {
  auto* button = new QPushButton(title, parent);
  button->setFixedHeight(32);
  button->setAutoDefault(false);
  return button;
}

// Zero margins so that nested layouts add no border of their own. column below is the vertical
// twin.
QHBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setSpacing(spacing);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

QVBoxLayout* column(int spacing) {
  auto* layout = new QVBoxLayout;
  layout->setSpacing(spacing);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Shared setup for the result list and the station list. Uniform item sizes fit refreshList, which
// gives every row one height.
QListWidget* placeTable(const char* name) {
  auto* table = new OTPlaceList;
  table->setObjectName(name);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSpacing(1);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setUniformItemSizes(true);
  return table;
}

// One two-line row: title (14, medium) and detail (11, secondary), both cut at the end to the
// row's width of the moment.
QWidget* placeCell(const QString& title, const QString& detail) {
  auto* cell = new QWidget;
  auto* stack = column(3);
  stack->setContentsMargins(10, 0, 10, 0);
  auto* titleLabel = new OTCutLabel(14, otcolour::label);
  QFont font = titleLabel->font();
  font.setWeight(QFont::Medium);
  titleLabel->setFont(font);
  titleLabel->setFullText(title);
  auto* detailLabel = new OTCutLabel(11, otcolour::secondary);
  detailLabel->setFullText(detail);
  // refreshList finds the title label by this name for the accessible text, so the name must stay.
  titleLabel->setObjectName("title");
  detailLabel->setObjectName("detail");
  // Stretches above and below centre the two lines in a row that is taller than they need.
  stack->addStretch();
  stack->addWidget(titleLabel);
  stack->addWidget(detailLabel);
  stack->addStretch();
  cell->setLayout(stack);
  // The tooltip shows the whole detail, which the label may cut.
  cell->setToolTip(detail);
  return cell;
}

// The selected row, or -1: in single selection the current row can stay while its selection is
// taken away (Ctrl-click), so the selection is what counts.
int selectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.first());
}

// Selects the row alone, or nothing for -1.
void selectRow(QListWidget* list, int row) {
  // An out-of-range row clears both the selection and the current row. A valid row becomes
  // current, which in single selection also selects it alone.
  if (row < 0 || row >= list->count()) list->clearSelection();
  list->setCurrentRow(row < list->count() ? row : -1);
}

void setFontSize(QWidget* widget, double pointSize) {
  QFont font = widget->font();
  font.setPointSizeF(pointSize);
  widget->setFont(font);
}

}  // namespace

// The --route argument may appear anywhere after the program name. argv[0] is skipped.
bool OTWantsRouteMode(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--route") == 0) return true;
  }
  return false;
}

// The order matters. The core must exist before makeWindow, which reads app_ for the route
// endpoint text. The listener is set only after the widgets exist, because its callbacks touch
// them.
OTWindow::OTWindow(OTEnvironment environment, bool routeMode) {
  if (!environment.postMain) environment.postMain = OTQtPoster(this);
  app_ = OTImportApp::create(std::move(environment), routeMode);
  // The folder-opening lambda passed last uses QDesktopServices. OTRevealInFileManager receives it
  // together with the session bus.
  reveal_ = [this](const QString& path) {
    OTRevealInFileManager(path, this, QDBusConnection::sessionBus(),
                          [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
  };
  makeMenu();
  makeWindow(routeMode);
  OTImportApp::Listener listener;
  listener.changed = [this] { refresh(); };
  listener.sheet = [this](const std::string& title, const std::string& text) { showSheet(title, text); };
  // quitApproved_ lets the second closeEvent pass without asking the core again.
  listener.replyToQuit = [this] {
    quitApproved_ = true;
    close();
  };
  listener.reveal = [this](const std::string& path) {
    if (reveal_) reveal_(tr8(path));
  };
  // Refreshes first so the station list already holds the row before it scrolls there. A missing
  // row is ignored.
  listener.scrollStation = [this](int row) {
    refresh();
    if (auto* item = stationTable_->item(row)) stationTable_->scrollToItem(item);
  };
  app_->setListener(listener);
  refresh();
  query_->setFocus();
}

// Clears the listener so the core no longer calls into a window that is being destroyed.
OTWindow::~OTWindow() { app_->setListener({}); }

void OTWindow::makeMenu() {
  // The edit items act on whichever text field has the focus.
  auto focusedField = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
  QMenu* application = menuBar()->addMenu(QStringLiteral("Orbiterra"));
  application->addAction(local("Orbiterra beenden"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
  QMenu* edit = menuBar()->addMenu(local("Bearbeiten"));
  edit->addAction(local("Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X), this, [focusedField] {
    if (auto* f = focusedField()) f->cut();
  });
  edit->addAction(local("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), this, [focusedField] {
    if (auto* f = focusedField()) f->copy();
  });
  edit->addAction(local("Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V), this, [focusedField] {
    if (auto* f = focusedField()) f->paste();
  });
  edit->addAction(local("Alles auswählen"), QKeySequence(Qt::CTRL | Qt::Key_A), this, [focusedField] {
    if (auto* f = focusedField()) f->selectAll();
  });
  QMenu* windowMenu = menuBar()->addMenu(local("Fenster"));
  windowMenu->addAction(local("Schließen"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [this] { close(); });
  windowMenu->addAction(local("Im Dock ablegen"), QKeySequence(Qt::CTRL | Qt::Key_M), this, [this] { showMinimized(); });
  windowMenu->addAction(local("Zoomen"), this, [this] { isMaximized() ? showNormal() : showMaximized(); });
  // The shortcuts of the edit items belong to the fields themselves; the menu items must not steal them.
  for (QAction* action : edit->actions()) action->setShortcutContext(Qt::WidgetShortcut);
}

// Creates every widget, lays them out, sets the tab order, sizes and centres the window, and
// connects the controls. Runs once from the constructor, after app_ exists.
void OTWindow::makeWindow(bool routeMode) {
  setWindowTitle(local("Orbiterra · Orte und Routen"));
  auto* content = new QWidget;
  content->setMinimumSize(780, 730);
  setCentralWidget(content);

  auto* icon = new QLabel;
  icon->setPixmap(OTMapSymbol(34));
  icon->setFixedSize(34, 34);
  icon->setAccessibleName(QStringLiteral("Orbiterra"));
  QLabel* title = OTLabel(QStringLiteral("Orbiterra"), 26, otcolour::label);
  QFont titleFont = title->font();
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  subtitle_ = OTLabel({}, 13, otcolour::secondary);

  auto* modeRow = new QWidget;
  modeRow->setObjectName("mode");
  auto* modeLayout = row(0);
  placeMode_ = new QPushButton(local("Ortskarte"));
  routeMode_ = new QPushButton(local("Route"));
  modeGroup_ = new QButtonGroup(this);
  // Segment ids 0 and 1 are what idClicked reports and what setMode receives: place mode is 0 and
  // route mode 1.
  int segment = 0;
  for (QPushButton* b : {placeMode_, routeMode_}) {
    b->setCheckable(true);
    // Arrow keys move between the segments and choose the mode, like a group of radio buttons.
    b->setAutoExclusive(true);
    b->setFixedHeight(30);
    b->setMinimumWidth(120);
    modeGroup_->addButton(b, segment++);
    modeLayout->addWidget(b);
  }
  placeMode_->setObjectName("placeModeSegment");
  routeMode_->setObjectName("routeModeSegment");
  (routeMode ? routeMode_ : placeMode_)->setChecked(true);
  modeRow->setLayout(modeLayout);
  // The focus ring, in place of the style's own mark, is one pixel wider than the border; the
  // padding gives that pixel back.
  modeRow->setStyleSheet(QStringLiteral("QPushButton { background: #2c2c2e; border: 1px solid #48484a; padding: 0 14px; outline: none; }"
                                        "QPushButton:checked { background: #636366; color: white; }"
                                        "QPushButton:disabled { color: #6e6e73; }"
                                        "QPushButton:focus { border: 2px solid %1; padding: 0 13px; }")
                             .arg(otcolour::blue));

  query_ = new QLineEdit;
  query_->setObjectName("query");
  query_->setPlaceholderText(local("Stadt, Ort oder Adresse weltweit"));
  setFontSize(query_, 15);
  query_->setFixedHeight(34);
  searchButton_ = new OTIconButton(local("Suchen"));
  searchButton_->setFixedHeight(32);
  searchButton_->setAutoDefault(false);
  searchButton_->setObjectName("searchButton");
  searchButton_->setIcon(OTSearchSymbol());
  searchButton_->setFixedWidth(108);
  hint_ = OTLabel({}, 12, otcolour::secondary);

  table_ = placeTable("table");
  // Shown over the empty result table. refresh decides its text and whether it is visible.
  placeholder_ = OTLabel({}, 13, otcolour::tertiary);
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setObjectName("placeholder");
  auto* overlay = column(0);
  overlay->setContentsMargins(12, 0, 12, 0);
  // As wide as the table less the margins, so the text wraps only where the table is too narrow.
  overlay->addWidget(placeholder_, 0, Qt::AlignVCenter);
  // The placeholder sits in a layout on the table's viewport, so it is drawn inside the table
  // area.
  table_->viewport()->setLayout(overlay);

  stationHint_ = OTLabel({}, 12, otcolour::secondary);
  addStationButton_ = makeButton(local("Als Station hinzufügen"), nullptr);
  addStationButton_->setObjectName("addStationButton");
  addStationButton_->setFixedHeight(26);
  stationTable_ = placeTable("stationTable");
  stationTable_->setMinimumHeight(172);
  removeStationButton_ = makeButton(local("Entfernen"), nullptr);
  removeStationButton_->setObjectName("removeStationButton");
  moveStationUpButton_ = makeButton(local("Hoch"), nullptr);
  moveStationUpButton_->setObjectName("moveStationUpButton");
  moveStationDownButton_ = makeButton(local("Runter"), nullptr);
  moveStationDownButton_->setObjectName("moveStationDownButton");

  radius_ = new QComboBox;
  radius_->setObjectName("radius");
  // Entries follow OTRadiusTitles, so an index here is the index setRadius receives. Setting index
  // 1 sends nothing to the core, because the signals are connected only at the end of makeWindow.
  for (const char* title : OTRadiusTitles) radius_->addItem(OTInterfaceText(radius_, local(title)));
  radius_->setCurrentIndex(1);
  radius_->setFixedWidth(102);
  endpoint_ = new QComboBox;
  endpoint_->setObjectName("endpoint");
  for (const char* title : OTDataServiceTitles) endpoint_->addItem(local(title));
  endpoint_->setFixedWidth(218);
  endpointField_ = new QLineEdit;
  endpointField_->setObjectName("endpointField");
  endpointField_->setPlaceholderText(QString::fromUtf8(OTDataServiceExample.data(), OTDataServiceExample.size()));
  setFontSize(endpointField_, 11);
  endpointField_->setFixedHeight(24);

  routeEndpointField_ = new QLineEdit;
  routeEndpointField_->setObjectName("routeEndpointField");
  setFontSize(routeEndpointField_, 11);
  routeEndpointField_->setFixedHeight(26);
  routeEndpointField_->setToolTip(local("Optional: eigener kompatibler HTTPS-Routingdienst ohne Zugangsdaten. Die Standardadresse verwendet öffentliche OSM-Daten."));
  routeMapCheckbox_ = new QCheckBox(local("Straßenkarte mitladen"));
  routeMapCheckbox_->setObjectName("routeMapCheckbox");
  routeMapCheckbox_->setChecked(true);
  routeMapCheckbox_->setToolTip(local("Mit Route berechnen auch die passende OpenFreeMap-Straßenkarte herunterladen. Benötigt Internet; danach ist die gespeicherte Karte offline nutzbar."));
  QLabel* routingLabel = OTLabel(local("Routingdienst · eigene HTTPS-Adresse optional"), 11, otcolour::secondary);

  status_ = OTLabel({}, 12, otcolour::secondary);
  status_->setObjectName("status");
  status_->setMinimumHeight(48);
  status_->setAlignment(OTLeadingAlignment(status_) | Qt::AlignTop);
  spinner_ = new OTSpinner;
  spinner_->setObjectName("spinner");
  cancelButton_ = makeButton(local("Abbrechen"), nullptr);
  cancelButton_->setObjectName("cancelButton");
  finderButton_ = makeButton(local("Ordner zeigen"), nullptr);
  finderButton_->setObjectName("finderButton");
  downloadButton_ = makeButton(local("Ortsdaten laden"), nullptr);
  downloadButton_->setObjectName("downloadButton");
  // The accent fill hides the style's own focus mark, so the focus draws a light ring inside it.
  downloadButton_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 0 16px; outline: none; }"
                                                "QPushButton:disabled { background: #2c4a6e; color: #9aa7b8; }"
                                                "QPushButton:focus { border: 2px solid %2; padding: 0 14px; }")
                                     .arg(otcolour::blue, otcolour::label));
  languageButton_ = makeButton(local("Sprache"), nullptr);
  languageButton_->setObjectName("languageButton");
  languageButton_->setToolTip(local("Sprache auswählen und lokal speichern"));
  credit_ = OTLabel({}, 11, otcolour::tertiary);
  credit_->setObjectName("credit");
  credit_->setAlignment(OTLeadingAlignment(credit_) | Qt::AlignTop);

  // Layout.
  auto* titleColumn = column(2);
  titleColumn->addWidget(title);
  titleColumn->addWidget(subtitle_);
  auto* header = row(14);
  header->addWidget(icon);
  header->addLayout(titleColumn, 1);

  auto* searchRow = row(10);
  searchRow->addWidget(query_, 1);
  searchRow->addWidget(searchButton_);

  auto* stationHeader = row(6);
  stationHeader->addWidget(stationHint_, 1);
  stationHeader->addWidget(addStationButton_);
  auto* stationButtons = row(6);
  stationButtons->addWidget(removeStationButton_);
  stationButtons->addWidget(moveStationUpButton_);
  stationButtons->addWidget(moveStationDownButton_);
  stationButtons->addStretch();
  routePane_ = new QWidget;
  routePane_->setObjectName("routePane");
  auto* pane = column(6);
  pane->addLayout(stationHeader);
  pane->addWidget(stationTable_, 1);
  pane->addLayout(stationButtons);
  routePane_->setLayout(pane);

  auto* tables = new QWidget;
  // Both lists share a fixed 250-pixel band. In place mode the route pane is hidden, and the
  // result table takes the whole width.
  tables->setFixedHeight(250);
  auto* tablesRow = row(10);
  tablesRow->addWidget(table_, 1);
  tablesRow->addWidget(routePane_, 1);
  tables->setLayout(tablesRow);

  mapOptions_ = new QWidget;
  mapOptions_->setObjectName("mapOptions");
  auto* options = row(10);
  options->addWidget(OTLabel(local("Umkreis"), 12, otcolour::secondary), 0);
  options->addWidget(radius_);
  options->addStretch();
  options->addWidget(OTLabel(local("Datendienst"), 12, otcolour::secondary), 0);
  options->addWidget(endpoint_);
  mapOptions_->setLayout(options);
  // Labels in the options row stay on one line so the combo boxes keep their place.
  for (QLabel* l : mapOptions_->findChildren<QLabel*>()) l->setWordWrap(false);

  routeOptions_ = new QWidget;
  routeOptions_->setObjectName("routeOptions");
  auto* routing = column(4);
  auto* routingHeader = row(10);
  routingHeader->addWidget(routingLabel, 1);
  routingHeader->addWidget(routeMapCheckbox_);
  routing->addLayout(routingHeader);
  routing->addWidget(routeEndpointField_);
  routeOptions_->setLayout(routing);

  auto* bottom = row(10);
  bottom->addWidget(spinner_);
  bottom->addWidget(cancelButton_);
  bottom->addWidget(languageButton_);
  bottom->addStretch();
  bottom->addWidget(finderButton_);
  bottom->addWidget(downloadButton_);

  auto* main = column(10);
  main->setContentsMargins(22, 16, 22, 18);
  main->addLayout(header);
  main->addWidget(modeRow, 0, Qt::AlignLeading);
  main->addLayout(searchRow);
  main->addWidget(hint_);
  main->addWidget(tables);
  main->addWidget(mapOptions_);
  main->addWidget(endpointField_);
  main->addWidget(routeOptions_);
  main->addWidget(status_);
  main->addLayout(bottom);
  main->addWidget(credit_);
  main->addStretch();
  content->setLayout(main);

  // Set only here. Afterwards only user edits change it, because refresh never writes this field.
  routeEndpointField_->setText(tr8(app_->routeEndpointText()));

  // The keyboard goes through the window from top to bottom, each row from its leading edge.
  QWidget* tabOrder[] = {placeMode_,          routeMode_,          query_,
                         searchButton_,       table_,              addStationButton_,
                         stationTable_,       removeStationButton_, moveStationUpButton_,
                         moveStationDownButton_, radius_,          endpoint_,
                         endpointField_,      routeMapCheckbox_,   routeEndpointField_,
                         cancelButton_,       languageButton_,     finderButton_,
                         downloadButton_};
  // Chains each widget to the next. Qt skips hidden or disabled widgets when tabbing.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // The content, not the window with its menu bar, is 820 × 760; the window opens centred.
  resize(820, 760 + menuBar()->sizeHint().height());
  // Centres on the screen's available area, without the panels the system reserves.
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());

  // Wiring: every control sends its one action to the core.
  connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    // Clicking the segment that is already chosen sends nothing.
    if (id != app_->mode()) app_->setMode(id);
  });
  // textEdited fires only for user edits, so refresh's setText calls are not echoed back to the
  // core. The same holds for the two endpoint fields below.
  connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) { app_->setQueryText(text.toStdString()); });
  connect(query_, &QLineEdit::returnPressed, this, [this] { app_->search(); });
  connect(searchButton_, &QPushButton::clicked, this, [this] { app_->search(); });
  // currentIndexChanged also fires for changes made in code, but refresh never sets radius_.
  connect(radius_, &QComboBox::currentIndexChanged, this, [this](int index) { app_->setRadius(index); });
  // activated fires only for a user choice, so the index refresh sets on endpoint_ is not sent
  // back.
  connect(endpoint_, &QComboBox::activated, this, [this](int index) { app_->setEndpoint(index); });
  connect(endpointField_, &QLineEdit::textEdited, this, [this](const QString& t) { app_->setEndpointText(t.toStdString()); });
  connect(routeEndpointField_, &QLineEdit::textEdited, this,
          [this](const QString& t) { app_->setRouteEndpointText(t.toStdString()); });
  connect(routeMapCheckbox_, &QCheckBox::toggled, this, [this](bool on) { app_->setRouteMap(on); });
  // refreshing_ blocks the selection changes caused by refresh's own clear and select calls, in
  // both lists.
  connect(table_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!refreshing_) app_->selectResult(selectedRow(table_));
  });
  connect(stationTable_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!refreshing_) app_->selectStation(selectedRow(stationTable_));
  });
  connect(addStationButton_, &QPushButton::clicked, this, [this] { app_->addStation(); });
  connect(removeStationButton_, &QPushButton::clicked, this, [this] { app_->removeStation(); });
  connect(moveStationUpButton_, &QPushButton::clicked, this, [this] { app_->moveStationUp(); });
  connect(moveStationDownButton_, &QPushButton::clicked, this, [this] { app_->moveStationDown(); });
  connect(downloadButton_, &QPushButton::clicked, this, [this] { app_->download(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { app_->cancel(); });
  connect(finderButton_, &QPushButton::clicked, this, [this] { app_->showInFinder(); });
  connect(languageButton_, &QPushButton::clicked, this, [this] { chooseLanguage(); });
}

// Rebuilds a list from scratch. rowText(i) gives the title and detail of row i, and selected is
// the row to select afterwards, or -1 for none. All cells are built first because the common row
// height must be known before any item gets its size.
void OTWindow::refreshList(QListWidget* list, int count,
                           const std::function<std::pair<std::string, std::string>(int)>& rowText, int selected) {
  list->clear();
  // Rows are 48 high, or as high as the tallest row needs when a script's fallback font has taller lines.
  std::vector<QWidget*> cells;
  int height = 48;
  for (int i = 0; i < count; ++i) {
    auto [title, detail] = rowText(i);
    cells.push_back(placeCell(tr8(title), tr8(detail)));
    height = std::max(height, cells.back()->sizeHint().height());
  }
  for (int i = 0; i < count; ++i) {
    auto* item = new QListWidgetItem(list);
    // No width of its own: a row is as wide as the list, whatever width the list has later.
    item->setSizeHint(QSize(0, height));
    // The accessible text is the title's uncut text, found by the object name placeCell gives it.
    item->setData(Qt::AccessibleTextRole, cells[static_cast<std::size_t>(i)]->findChild<OTCutLabel*>("title")->fullText());
    // The list takes ownership of the cell widget.
    list->setItemWidget(item, cells[static_cast<std::size_t>(i)]);
  }
  // This runs inside refresh with refreshing_ set, so the new selection is not reported to the
  // core.
  selectRow(list, selected);
}

// Copies the core's whole state into the widgets. Refresh does not nest: a call started from a
// signal during another refresh returns at once.
void OTWindow::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  const OTImportApp& a = *app_;
  bool route = a.routeMode();
  (route ? routeMode_ : placeMode_)->setChecked(true);
  // The switch is one stop of the Tab key: its chosen segment.
  for (QPushButton* segment : {placeMode_, routeMode_})
    segment->setFocusPolicy(segment->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  // Route mode shows the station pane and the routing options. Place mode shows the radius, the
  // data service and the endpoint field.
  routePane_->setVisible(route);
  routeOptions_->setVisible(route);
  mapOptions_->setVisible(!route);
  endpointField_->setVisible(!route);
  subtitle_->setText(OTInterfaceText(subtitle_, tr8(a.subtitle())));
  hint_->setText(OTInterfaceText(hint_, tr8(a.hint())));
  credit_->setText(OTInterfaceText(credit_, tr8(a.credit())));
  OTLimitLines(credit_, 3);
  status_->setText(OTInterfaceText(status_, tr8(a.statusText())));
  // Three lines at most; the tooltip carries the whole text.
  OTLimitLines(status_, 3, 48);
  status_->setToolTip(tr8(a.statusText()));
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText, QColor(a.statusIsError() ? otcolour::red : otcolour::secondary));
  status_->setPalette(palette);

  // A list is rebuilt only when the core's revision changed. Otherwise only a differing selection
  // is corrected, so cells and scroll position survive.
  if (shownResults_ != a.resultsRevision()) {
    shownResults_ = a.resultsRevision();
    refreshList(table_, static_cast<int>(a.results().size()),
                [&](int i) { return std::make_pair(a.resultTitle(i), a.results()[static_cast<std::size_t>(i)].detail); },
                a.selectedResult());
  } else if (selectedRow(table_) != a.selectedResult()) {
    selectRow(table_, a.selectedResult());
  }
  if (shownStations_ != a.stationsRevision()) {
    shownStations_ = a.stationsRevision();
    refreshList(stationTable_, static_cast<int>(a.stations().size()),
                [&](int i) { return std::make_pair(a.stationTitle(i), a.stations()[static_cast<std::size_t>(i)].detail); },
                a.selectedStation());
  } else if (selectedRow(stationTable_) != a.selectedStation()) {
    selectRow(stationTable_, a.selectedStation());
  }
  placeholder_->setText(OTInterfaceText(placeholder_, tr8(a.placeholder())));
  // Visible only while the core asks for it and the result list is empty.
  placeholder_->setVisible(a.placeholderVisible() && a.results().empty());

  // Written only when the text differs, because setText moves the cursor to the end and would
  // disturb typing.
  if (endpointField_->text().toStdString() != a.endpointText()) endpointField_->setText(tr8(a.endpointText()));
  if (endpoint_->currentIndex() != a.endpoint()) endpoint_->setCurrentIndex(a.endpoint());

  // Every enabled and visible state comes from the core's controls, so the window keeps no rules
  // of its own for them.
  const OTControls& c = a.controls();
  placeMode_->setEnabled(c.modeEnabled);
  routeMode_->setEnabled(c.modeEnabled);
  languageButton_->setEnabled(c.languageEnabled);
  query_->setEnabled(c.queryEnabled);
  searchButton_->setEnabled(c.searchEnabled);
  radius_->setEnabled(c.radiusEnabled);
  endpoint_->setEnabled(c.endpointEnabled);
  endpointField_->setEnabled(c.endpointFieldEnabled);
  // The field can be enabled but read-only, which keeps its text selectable and copyable.
  endpointField_->setReadOnly(!c.endpointFieldEditable);
  table_->setEnabled(c.tableEnabled);
  stationTable_->setEnabled(c.stationTableEnabled);
  routeEndpointField_->setEnabled(c.routeEndpointEnabled);
  routeMapCheckbox_->setEnabled(c.routeMapEnabled);
  addStationButton_->setEnabled(c.addStationEnabled);
  removeStationButton_->setEnabled(c.removeStationEnabled);
  moveStationUpButton_->setEnabled(c.moveUpEnabled);
  moveStationDownButton_->setEnabled(c.moveDownEnabled);
  stationHint_->setText(OTInterfaceText(stationHint_, tr8(c.stationHint)));
  downloadButton_->setEnabled(c.downloadEnabled);
  downloadButton_->setText(tr8(c.downloadTitle));
  cancelButton_->setVisible(!c.cancelHidden);
  finderButton_->setVisible(!c.finderHidden);
  spinner_->setRunning(c.spinnerRunning);
  // When idle, the spinner is hidden as well as stopped.
  spinner_->setVisible(c.spinnerRunning);
  refreshing_ = false;
}

// Shows a window-modal warning that deletes itself on close. open returns at once, so the caller
// does not wait.
void OTWindow::showSheet(const std::string& title, const std::string& text) {
  auto* box = new QMessageBox(this);
  box->setObjectName("failureSheet");
  box->setIcon(QMessageBox::Warning);
  box->setTextFormat(Qt::PlainText);
  box->setText(tr8(title));
  box->setInformativeText(tr8(text));
  // Plain text is set on every inner label too, so any markup in the title or text is shown
  // literally.
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  box->addButton(local("OK"), QMessageBox::AcceptRole);
  box->setWindowModality(Qt::WindowModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Puts the text into the core's status as an error.
void OTWindow::showStatusError(const QString& text) { app_->setStatus(text.toStdString(), true); }

void OTWindow::closeEvent(QCloseEvent* event) {
  // The core is asked only once. After replyToQuit sets quitApproved_, the next close goes
  // through.
  if (!quitApproved_ && app_->applicationShouldTerminate() == OTImportApp::TerminateReply::later) {
    // The job is asked to stop; its completion step calls back and the window closes then.
    event->ignore();
    return;
  }
  // Tells the core that the app ends before the window accepts the close.
  app_->applicationWillTerminate();
  event->accept();
}
