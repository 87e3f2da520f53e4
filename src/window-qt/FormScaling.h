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

// A label whose text runs past its place (up to the next control to its right in its row, else the form's edge)
// moves left until it fits, and the control on its left in the row narrows to stay clear of it. The forms' own
// Czech texts fit their places; a translation's longer text moves, so nothing is cut off or covered.
void FitLabelInRow(QWidget& form, QLabel& label, double scale);

} // namespace vrok
