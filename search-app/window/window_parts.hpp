#pragma once
// Small pieces of the window: the main-queue bridge, the dark look, the spinner and labels.
#include <QDBusConnection>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "otsearch/photon_search.hpp"

// Posts work to the Qt event loop of `context`; work posted after the context is gone is dropped.
OTPostMain OTQtPoster(QObject* context);

// Shows the file selected in a window of the desktop's file manager, through the FileManager1
// service on `bus`. When no file manager answers, `openFolder` opens the folder holding the file.
void OTRevealInFileManager(const QString& path, QObject* context, const QDBusConnection& bus,
                           const std::function<void(const QString& folder)>& openFolder);

// The dark look, whatever the desktop's setting.
void OTApplyDarkLook();

namespace otcolour {
inline constexpr const char* label = "#e8e8e8";
inline constexpr const char* secondary = "#a1a1a6";
inline constexpr const char* tertiary = "#6e6e73";
inline constexpr const char* red = "#ff453a";
inline constexpr const char* blue = "#0a84ff";
}  // namespace otcolour

// The interface's leading edge, whatever the direction of a text's own script: a Latin place name
// in a right-to-left window still lines up on the right.
Qt::Alignment OTLeadingAlignment(const QWidget* widget);

// The text as a label of this widget shows it: in a right-to-left window it starts with a
// right-to-left mark, so that a line beginning with a Latin name still reads from the right, and a
// number with a Latin unit ("800 m") is isolated so that it keeps its own order.
QString OTInterfaceText(const QWidget* widget, const QString& text);

// The height of one line of `text` in `font`, measured with the fonts that draw it: letters the
// font lacks come from a fallback font, whose lines are often taller. The spacing adds the leading
// with which a label sets one line below the other.
int OTLineHeight(const QFont& font, const QString& text);
int OTLineSpacing(const QFont& font, const QString& text);

// Caps a wrapping label at `lines` lines of its current text, but never below `atLeast` pixels.
void OTLimitLines(QLabel* label, int lines, int atLeast = 0);

// A static, wrapping plain-text label with the system font of that size and colour, at the leading edge.
QLabel* OTLabel(const QString& text, double pointSize, const char* colour);

// A one-line label that keeps its whole text and shows it cut at the end with "…" to fit its
// current width, cut again whenever that width changes.
class OTCutLabel : public QLabel {
 public:
  OTCutLabel(double pointSize, const char* colour);
  void setFullText(const QString& text);
  const QString& fullText() const { return fullText_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void cut();
  QString fullText_;
  int lineHeight_ = 0;
};

// The result and station lists. An arrow key in a list without a selection selects the row that
// holds the focus mark instead of passing it by; rows are laid out again for every new width.
class OTPlaceList : public QListWidget {
 public:
  OTPlaceList();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Receives the viewport's resizes, also those of a scroll bar that appears or goes.
  void resizeEvent(QResizeEvent* event) override;
};

// A turning arc while running, invisible when stopped.
class OTSpinner : public QWidget {
 public:
  explicit OTSpinner(QWidget* parent = nullptr);
  void setRunning(bool running);
  bool isRunning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

// A push button with its icon left of its title, both centred together. The style would align an
// Arabic title by its own script, away from the icon to the far edge.
class OTIconButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The header's map symbol, drawn in the tint colour.
QPixmap OTMapSymbol(int size);
// A small magnifier for the search button.
QIcon OTSearchSymbol();
