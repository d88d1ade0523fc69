// Inside the layer: the text limit of the one-line fields (entry fields and
// the fields of combination boxes) counted in characters. QLineEdit's own
// maximum length counts UTF-16 units, in which a character past U+FFFF
// counts twice; the program's limits (a volume label's 11, a menu name's
// 13) are characters. Not for the program.
#pragma once

#include <QString>

class QLineEdit;

// At most limit characters in the field (0: none). A text already longer is
// cut; typing past the limit adds nothing; a paste or a set text keeps as
// much of its beginning as fits.
void CtlSetCharLimit(QLineEdit* edit, int limit);

// The UTF-16 units of the first count characters of text (all of it when
// it has fewer); a surrogate pair is one character.
int CtlUnitsOfChars(const QString& text, int count);
