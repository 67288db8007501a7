#pragma once

#include <QString>

// Letters that the recognizer reads as look-alikes ("SON" for "SDN", "BHO" for "BHD",
// "D.1.Y." for "D.I.Y."), put right where the line itself shows which was meant: the
// other word of a two-word legal form of a company read as it is printed, or the capitals
// with dots of initials on both sides. A reading that holds nothing of the kind is left
// as it is. Pure function, any thread.
namespace LookAlikes {

// The line's text with such look-alikes replaced by the letters they stand for, in the
// case of the words around them.
QString corrected(const QString& text);

} // namespace LookAlikes
