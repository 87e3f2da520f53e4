#pragma once

class QLabel;
class QWidget;

namespace vrok {

// The forms are designed at 120 pixels per inch in "MS Sans Serif" 8 points; on another screen every rectangle and
// the font grow with the screen's resolution.

// Sets the design's font on `form`, scaled to its screen; returns the scale.
double SetDesignFont(QWidget& form);

// A design length at `scale`.
int Scaled(int value, double scale);

// Moves and sizes each of the form's own controls from the description's rectangle to the scaled one.
void ScaleControls(QWidget& form, double scale);

// A label is as wide as its text and one text line high.
void SizeLabel(QLabel& label, double scale);

} // namespace vrok
