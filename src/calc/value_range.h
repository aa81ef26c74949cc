#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The range of figures the calculations can carry. Squared distances, areas and volumes of
// coordinates far beyond any survey overflow or lose every digit, so such data are refused
// before any surface is built, and a figure that comes out NaN or infinite is never answered
// as a result.
namespace calvian::calc {

// The largest coordinate or height, in size, that a request may carry: far beyond any survey,
// and small enough that products of three such figures stay finite.
constexpr double kLargestCoordinate = 1e15;

// Throws calvian::Error "coordinates out of range: …", naming the field and the element, when a
// value is larger in size than kLargestCoordinate. Values that are not finite are the business
// of the checks for malformed requests and pass here.
void requireCoordinatesInRange(std::span<const double> values, std::string_view field);

// Whether every value passes `test`, looked at on all cores.
bool allValues(std::span<const double> values, bool (*test)(double));

// The same for one value, element `element` (counted from 1) of the field.
void requireCoordinateInRange(double value, std::string_view field, std::size_t element);

// Throws calvian::Error naming `what` when a value is NaN or infinite: the last check of a
// result before it is answered.
void requireFiniteResult(std::span<const double> values, std::string_view what);

}  // namespace calvian::calc
