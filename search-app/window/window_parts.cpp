#include "window_parts.hpp"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QUrl>

#include <cmath>
#include <mutex>

OTPostMain OTQtPoster(QObject* context) {
  struct Bridge {
    std::mutex mutex;
    QPointer<QObject> target;
  };
  auto bridge = std::make_shared<Bridge>();
  bridge->target = context;
  // Destroying the context clears the bridge under its lock, so no thread posts to a dead object.
  QObject::connect(context, &QObject::destroyed, [bridge] {
    std::lock_guard lock(bridge->mutex);
    bridge->target = nullptr;
  });
  return [bridge](std::function<void()> work) {
    std::lock_guard lock(bridge->mutex);
    if (!bridge->target) return;
    QMetaObject::invokeMethod(bridge->target.data(), std::move(work), Qt::QueuedConnection);
  };
}

void OTRevealInFileManager(const QString& path, QObject* context, const QDBusConnection& bus,
                           const std::function<void(const QString&)>& openFolder) {
  QString folder = QFileInfo(path).absolutePath();
  if (!bus.isConnected()) {
    openFolder(folder);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  // Asked without blocking: the window stays responsive while the file manager starts.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, folder, openFolder] {
    if (watcher->isError()) openFolder(folder);
    watcher->deleteLater();
  });
}

void OTApplyDarkLook() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QPalette p;
  QColor window("#1e1e1e");
  QColor base("#2a2a2c");
  QColor text(otcolour::label);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor("#323234"));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor("#3a3a3c"));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(otcolour::blue));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(otcolour::tertiary));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(otcolour::tertiary));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(otcolour::tertiary));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(otcolour::tertiary));
  QApplication::setPalette(p);
}

Qt::Alignment OTLeadingAlignment(const QWidget* widget) {
  return Qt::AlignAbsolute | (widget->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
}

QString OTInterfaceText(const QWidget* widget, const QString& text) {
  if (!widget->isRightToLeft() || text.isEmpty()) return text;
  // In a right-to-left line the space after the digits would take the line's direction, and
  // "800 m" would read "m 800".
  static const QRegularExpression measure(QStringLiteral("(\\d+(?:[.,]\\d+)?[ \\x{00A0}\\x{202F}]?k?m)\\b"));
  QString shown = text;
  shown.replace(measure, QStringLiteral("\u2066\\1\u2069"));
  return QChar(0x200F) + shown;
}

namespace {

// The largest ascent and descent among the lines of `text`, over every font that draws it.
std::pair<qreal, qreal> tallestLine(const QFont& font, const QString& text) {
  QString lines = text;
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(lines, font);
  qreal ascent = 0;
  qreal descent = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(1e6);
    ascent = std::max(ascent, line.ascent());
    descent = std::max(descent, line.descent());
  }
  layout.endLayout();
  return {ascent, descent};
}

}  // namespace

int OTLineHeight(const QFont& font, const QString& text) {
  auto [ascent, descent] = tallestLine(font, text);
  // Rounded as the font's own height is, so that a text in that font alone keeps it.
  return std::max(QFontMetrics(font).height(), qRound(ascent) + qRound(descent));
}

int OTLineSpacing(const QFont& font, const QString& text) {
  auto [ascent, descent] = tallestLine(font, text);
  // A label sets its lines at their unrounded height plus its font's leading; rounded up, so that
  // a whole number of lines always fits.
  QFontMetrics metrics(font);
  return std::max(metrics.lineSpacing(), static_cast<int>(std::ceil(ascent + descent)) + std::max(0, metrics.leading()));
}

void OTLimitLines(QLabel* label, int lines, int atLeast) {
  label->setMaximumHeight(std::max(atLeast, lines * OTLineSpacing(label->font(), label->text())));
}

namespace {

// Plain text at the leading edge, in the system font of that size and that colour.
void styleLabel(QLabel* label, double pointSize, const char* colour) {
  // Place names and runtime messages are outside input: never interpreted as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(OTLeadingAlignment(label) | Qt::AlignVCenter);
  QFont font = label->font();
  font.setPointSizeF(pointSize);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(colour));
  label->setPalette(palette);
  // Inside a list's viewport a label would take the text role that contrasts with the list's
  // base and ignore its own colour.
  label->setForegroundRole(QPalette::WindowText);
}

}  // namespace

QLabel* OTLabel(const QString& text, double pointSize, const char* colour) {
  auto* label = new QLabel(text);
  styleLabel(label, pointSize, colour);
  label->setWordWrap(true);
  return label;
}

OTCutLabel::OTCutLabel(double pointSize, const char* colour) {
  styleLabel(this, pointSize, colour);
  setWordWrap(false);
  // The width comes from the layout alone, never from the text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void OTCutLabel::setFullText(const QString& text) {
  fullText_ = text;
  // As high as the fonts that draw this text need, a fallback font's taller line included.
  lineHeight_ = OTLineHeight(font(), fullText_);
  updateGeometry();
  cut();
}

QSize OTCutLabel::sizeHint() const { return {0, lineHeight_ > 0 ? lineHeight_ : fontMetrics().height()}; }

QSize OTCutLabel::minimumSizeHint() const { return sizeHint(); }

void OTCutLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  cut();
}

void OTCutLabel::cut() {
  QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width());
  if (shown != fullText_) {
    // The "…" belongs to the text it cuts: a mark of that text's direction after it keeps it at
    // that text's end, also where the surrounding line runs the other way.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
      QChar::Direction direction = shown.at(i).direction();
      if (direction == QChar::DirL) {
        shown += QChar(0x200E);
        break;
      }
      if (direction == QChar::DirR || direction == QChar::DirAL) {
        shown += QChar(0x200F);
        break;
      }
    }
  }
  setText(OTInterfaceText(this, shown));
}

OTPlaceList::OTPlaceList() {
  // The style's own frame, drawn by hand so that it can turn into the accent colour while the list
  // has the focus; one pixel in both states, so the rows do not move.
  setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #171717; }"
                               "QListWidget:focus { border: 1px solid %1; }")
                    .arg(otcolour::blue));
}

void OTPlaceList::keyPressEvent(QKeyEvent* event) {
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (arrow && plain && selectedItems().isEmpty() && count() > 0) {
    // The focus mark stands on a row that is not selected yet: the first arrow selects that row.
    setCurrentRow(std::max(currentRow(), 0), QItemSelectionModel::ClearAndSelect);
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void OTPlaceList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // The rows keep the width of their last layout; a narrower list would leave them running
  // under the scroll bar, uncut.
  if (event->size().width() != event->oldSize().width()) doItemsLayout();
}

OTSpinner::OTSpinner(QWidget* parent) : QWidget(parent) {
  setFixedSize(16, 16);
  timer_.setInterval(80);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 30) % 360;
    update();
  });
}

void OTSpinner::setRunning(bool running) {
  if (running == timer_.isActive()) return;
  if (running) timer_.start();
  else timer_.stop();
  update();
}

void OTSpinner::paintEvent(QPaintEvent*) {
  if (!timer_.isActive()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(otcolour::secondary), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(2, 2, 12, 12), -angle_ * 16, 270 * 16);
}

void OTIconButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.icon = QIcon();
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const int spacing = 4;
  QSize symbol = iconSize();
  int textWidth = fontMetrics().horizontalAdvance(text());
  int x = (width() - symbol.width() - spacing - textWidth) / 2;
  QRect iconRect(QPoint(x, (height() - symbol.height()) / 2), symbol);
  icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  // The text's rectangle is exactly as wide as the text, so its script cannot move it.
  QRect textRect(iconRect.right() + 1 + spacing, 0, textWidth, height());
  painter.drawItemText(textRect, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

QPixmap OTMapSymbol(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(otcolour::blue));
  double s = size / 34.0;
  // Three folded panels of a map.
  for (int i = 0; i < 3; ++i) {
    QPainterPath panel;
    double x = (3 + i * 9.5) * s;
    double down = i % 2 == 0 ? 0 : 3 * s;
    panel.moveTo(x, 7 * s + down);
    panel.lineTo(x + 9 * s, 7 * s + 3 * s - down);
    panel.lineTo(x + 9 * s, 27 * s + 3 * s - down);
    panel.lineTo(x, 27 * s + down);
    panel.closeSubpath();
    p.drawPath(panel);
  }
  return pixmap;
}

QIcon OTSearchSymbol() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(otcolour::label), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  return QIcon(pixmap);
}
