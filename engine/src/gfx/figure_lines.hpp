#pragma once

namespace ot {

// The pen of a scan converter: figures handed over point by point, each line passed on to the
// deriving class as addFigureLine(xa, ya, xb, yb), each figure closed back to its start.
template <class Raster>
class FigureLines {
 public:
  void moveTo(double x, double y) {
    closeFigure();
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    hasFigure_ = true;
  }

  void lineTo(double x, double y) {
    if (!hasFigure_) {
      moveTo(x, y);
      return;
    }
    static_cast<Raster*>(this)->addFigureLine(lastX_, lastY_, x, y);
    lastX_ = x;
    lastY_ = y;
  }

  // Moves the pen without an edge: a seam's edge and its twin run the other way cancel.
  void seamTo(double x, double y) {
    if (!hasFigure_) {
      moveTo(x, y);
      return;
    }
    lastX_ = x;
    lastY_ = y;
  }

  // Closes the current figure back to its start (figures are also closed by moveTo).
  void closeFigure() {
    if (!hasFigure_) return;
    if (lastX_ != startX_ || lastY_ != startY_) static_cast<Raster*>(this)->addFigureLine(lastX_, lastY_, startX_, startY_);
    lastX_ = startX_;
    lastY_ = startY_;
  }

 protected:
  // Drops the current figure: later lines start a new one.
  void forgetFigure() { hasFigure_ = false; }

 private:
  double startX_ = 0.0, startY_ = 0.0, lastX_ = 0.0, lastY_ = 0.0;
  bool hasFigure_ = false;
};

}  // namespace ot
