#pragma once

#include <QString>

// Letters that the recognizer reads as look-alikes ("SON" for "SDN", "BHO" for "BHD",
// "D.1.Y." for "D.I.Y.", "Oi-11-17" for "01-11-17"), put right where the line itself
// shows which was meant. A reading that holds nothing of the kind is left as it is. Pure
// functions, any thread.
namespace LookAlikes {

// The line's text with look-alikes of letters replaced by the letters they stand for, in
// the case of the words around them, where the other word of a two-word legal form of a
// company is read as it is printed, or where they stand between the capitals with dots
// of initials.
QString corrected(const QString& text);

// The line's text with each date whose digits were read as look-alike letters
// ("Oi-11-17", "21-i1-16") or split from a separator by a space ("12-11 -2017") written
// with digits and joined up, where that names a day that exists in one of the orders
// dates are written in. A space on both sides of a separator is the print's own, and so
// is a word of three letters or more. Meant for lines that no reading read as a date:
// a reading that did is surer than a mended one.
QString datesMended(const QString& text);

} // namespace LookAlikes
