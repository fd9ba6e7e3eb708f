#pragma once
// Number <-> text for everything that is read or written by the program itself
// (request addresses, settings, tables, filters, documents). Always '.' as the
// decimal point: the C library's conversions follow LC_NUMERIC, which the GUI
// toolkit sets to the user's locale.
#include <string>
#include <string_view>

// The whole text (blanks around it allowed, a leading '+' too) as a finite number.
bool TextToDouble(std::string_view text, double &out);
// Fixed notation with the given number of decimals, as "%.*f" does in the C locale.
std::string FixedText(double value, int decimals);
// General notation with the given significant digits, as "%.*g" does in the C locale.
std::string GeneralText(double value, int precision);
