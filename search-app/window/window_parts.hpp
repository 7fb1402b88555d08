#pragma once
// Small pieces of the window: the main-queue bridge, the dark look, the spinner and labels.
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "otsearch/photon_search.hpp"

// Posts work to the Qt event loop of `context`; work posted after the context is gone is dropped.
OTPostMain OTQtPoster(QObject* context);

// The dark look, whatever the desktop's setting.
void OTApplyDarkLook();

namespace otcolour {
inline constexpr const char* label = "#e8e8e8";
inline constexpr const char* secondary = "#a1a1a6";
inline constexpr const char* tertiary = "#6e6e73";
inline constexpr const char* red = "#ff453a";
inline constexpr const char* blue = "#0a84ff";
}  // namespace otcolour

// A static, wrapping plain-text label with the system font of that size and colour.
QLabel* OTLabel(const QString& text, double pointSize, const char* colour);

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

// The header's map symbol, drawn in the tint colour.
QPixmap OTMapSymbol(int size);
// A small magnifier for the search button.
QIcon OTSearchSymbol();
