#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The letter codes that name the vertices of a profile trace: whole numbers written in base 26
// with the capital letters as digits (A 0, Z 25, BA 26, ...). A new profile takes the smallest
// codes that no profile axes shows yet.
namespace calvian::profiles {

std::string letterCode(double code);

// The codes a text reads as, one per row; none for an empty text or for a text with a
// character that is no digit (an accented letter, "["), which is no letter of a profile.
std::vector<double> codesOf(const val::Value& string);

// The texts drawn in a profile axes, newest first (its axis labels and title are no letters).
hg::Handles letterTexts(hg::Handle profileAxes);

// The codes shown by the texts of the given profile axes (dead ones passed over).
std::vector<double> codesInUse(const hg::Handles& profileAxes);

// The n smallest codes not in use, in increasing order.
std::vector<double> freeCodes(const std::vector<double>& inUse, std::size_t n);

}  // namespace calvian::profiles
