#include "remote/request_writer.h"

#include <charconv>
#include <cmath>

#include "platform/value/value.h"

namespace calvian::remote {

namespace {

// NaN and the infinities as the words every field kind uses for them; nullopt for a finite value.
std::optional<std::string> nonFiniteWord(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  return std::nullopt;
}

}  // namespace

std::string realLine(double value) {
  if (auto word = nonFiniteWord(value)) return *word;
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string integerLine(double value) {
  if (auto word = nonFiniteWord(value)) return *word;
  char buffer[64];
  const bool plain = value == std::floor(value) && std::fabs(value) < 1e18;
  const auto [end, ec] =
      plain
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  return std::string(buffer, end);
}

RequestWriter::RequestWriter(const Credentials& credentials) {
  line(credentials.user);
  line(credentials.key);
}

void RequestWriter::line(std::string_view text) {
  bytes_ += text;
  bytes_ += '\r';
}

RequestWriter& RequestWriter::text(std::string_view text) {
  line(text);
  return *this;
}

RequestWriter& RequestWriter::integer(double value) {
  line(integerLine(value));
  return *this;
}

RequestWriter& RequestWriter::real(double value) {
  line(realLine(value));
  return *this;
}

RequestWriter& RequestWriter::real(const std::optional<double>& value) {
  line(value ? realLine(*value) : "[]");
  return *this;
}

RequestWriter& RequestWriter::vector(std::span<const double> values) {
  integer(double(values.size()));
  for (double v : values) real(v);
  return *this;
}

RequestWriter& RequestWriter::twoRows(const num::ContourMatrix& rows) {
  vector(rows.first);
  return vector(rows.second);
}

RequestWriter& RequestWriter::integerDrift(const DriftField& field) {
  if (const double* code = std::get_if<double>(&field)) return integer(*code);
  for (char16_t unit : val::utf8ToUtf16(std::get<std::string>(field))) integer(double(unit));
  return *this;
}

RequestWriter& RequestWriter::realDrift(const DriftField& field) {
  if (const double* code = std::get_if<double>(&field)) return real(*code);
  return text(std::get<std::string>(field));
}

}  // namespace calvian::remote
