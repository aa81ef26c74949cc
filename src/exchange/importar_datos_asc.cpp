#include "exchange/importar_datos_asc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "dialogs/questdlg_morvela.h"
#include "exchange/insert_points.h"
#include "exchange/number_formats.h"
#include "exchange/text_fields.h"
#include "kriging/griddata_duplicates.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/mapped_file.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;
using val::Value;

std::string dataFolder() {
  const Value* stored = shellState().valoresPorDefecto.findField("DirectorioDatos");
  std::error_code ec;
  if (stored && stored->isChar() && fs::is_directory(stored->str(), ec)) return stored->str();
  const std::string current = fs::current_path(ec).string();
  shellState().valoresPorDefecto.setField("DirectorioDatos", Value(current));
  return current;
}

std::string withoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The bytes of a file, mapped where the system can (the pages the system already holds are
// read in place, with no copy and no page faults one by one) and read whole otherwise.
class FileBytes {
 public:
  static std::optional<FileBytes> open(const std::string& path) {
    FileBytes f;
    f.mapped_ = val::MappedFile::open(path, val::MappedFile::Pages::AllAtOnce);
    if (f.mapped_) return f;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    f.read_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return f;
  }
  std::string_view view() const { return mapped_ ? mapped_->view() : std::string_view(read_); }

 private:
  std::optional<val::MappedFile> mapped_;
  std::string read_;
};

void showError(dialogs::MessageId id, const std::vector<std::string>& lines) {
  dialogs::errorAndWait(id, lines);
}

// A coordinate or height as the file writes it, with the decimals of its column.
std::string written(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The line of the question and the button of each reading.
struct ReadingTexts {
  const char* line;
  const char* button;
};

ReadingTexts textsOf(PointReading r) {
  switch (r) {
    case PointReading::DecimalComma:
      return {"LecturaPuntosComa", "BotonLecturaComa"};
    case PointReading::IdLast:
      return {"LecturaPuntosIdFinal", "BotonLecturaIdFinal"};
    case PointReading::IdLastDecimalComma:
      return {"LecturaPuntosIdFinalComa", "BotonLecturaIdFinalComa"};
    case PointReading::Either:
    case PointReading::DecimalPoint:
      break;
  }
  return {"LecturaPuntosCodigo", "BotonLecturaCodigo"};
}

// Which reading of a file that reads several ways, or whether the one reading of a doubtful
// line (`readings`, each read into `read`, in the order offered): the first point they read
// differently shown each way, the first one the default. Nothing when the user cancels.
std::optional<PointReading> askPointReading(const std::vector<PointReading>& readings,
                                            const std::vector<const PointFileData*>& read,
                                            ColumnOrder order) {
  const bool yx = order == ColumnOrder::YXZ;
  const std::size_t i = read.front()->firstDifference;
  const auto shown = [&](const PointFileData& d, const char* key) {
    const double x = yx ? d.second[i] : d.first[i], y = yx ? d.first[i] : d.second[i];
    const int xd = yx ? d.secondDecimals : d.firstDecimals,
              yd = yx ? d.firstDecimals : d.secondDecimals;
    return fillFields(texto(key), {{"punto", std::string(d.ids[i])},
                                   {"x", written(x, xd)},
                                   {"y", written(y, yd)},
                                   {"z", written(d.height[i], d.heightDecimals)},
                                   {"codigo", std::string(d.tags[i])}});
  };
  // The decimal-point reading with the identifier first is "Code" beside a decimal comma, and
  // "Identifier first" where only the place of the identifier is in question.
  const bool commaOffered =
      std::find(readings.begin(), readings.end(), PointReading::DecimalComma) != readings.end();
  const auto button = [&](PointReading r) {
    if (r == PointReading::DecimalPoint && !commaOffered) return texto("BotonLecturaIdPrimero");
    return texto(textsOf(r).button);
  };
  // Lines that may have lost a coordinate or hold a stray value are named first.
  std::vector<std::string> question;
  if (const std::vector<std::size_t>& doubtful = read.front()->doubtfulLines; !doubtful.empty()) {
    std::string named;
    for (std::size_t k = 0; k < doubtful.size() && k < kDoubtfulLinesNamed; ++k)
      named += (named.empty() ? "" : ", ") + std::to_string(doubtful[k]);
    if (doubtful.size() > kDoubtfulLinesNamed)
      named += fillFields(texto("LineasPuntosMas"), {{"n", std::to_string(doubtful.size())}});
    question.push_back(fillFields(texto("PREGUNTALecturaPuntosLineas"), {{"lineas", named}}));
    question.push_back("");
  }
  question.push_back(texto(readings.size() > 1 ? "PREGUNTALecturaPuntos" : "LecturaPuntosUnica"));
  question.push_back("");
  std::vector<std::string> buttons;
  for (std::size_t k = 0; k < readings.size(); ++k) {
    question.push_back(shown(*read[k], textsOf(readings[k]).line));
    buttons.push_back(button(readings[k]));
  }
  // The question holds four buttons: with four readings, closing it cancels.
  if (buttons.size() < 4) buttons.push_back(texto("Cancelar"));
  const std::string first = buttons.front();
  const std::string answer = dialogs::questdlgMorvela("TITULOLecturaPuntos"_msg, question,
                                                      texto("TITULOLecturaPuntos"), buttons, first);
  for (std::size_t k = 0; k < readings.size(); ++k)
    if (answer == buttons[k]) return readings[k];
  return std::nullopt;
}

}  // namespace

std::vector<std::string> pointFileMessage(const std::string& file, const PointFileProblem& p) {
  std::string detail;
  // The problems told by their line and the text found there.
  static constexpr std::pair<PointFileProblem::Kind, const char*> kLineAndText[] = {
      {PointFileProblem::Kind::NotANumber, "ERRORPuntosNumero"},
      {PointFileProblem::Kind::DecimalComma, "ERRORPuntosComaDecimal"},
      {PointFileProblem::Kind::Quoted, "ERRORPuntosComillas"},
      {PointFileProblem::Kind::OutOfRange, "ERRORPuntosFueraDeRango"},
      {PointFileProblem::Kind::SemicolonDecimalComma, "ERRORPuntosPuntoYComa"},
      {PointFileProblem::Kind::CommaOrCodes, "ERRORPuntosComaOCodigos"},
      {PointFileProblem::Kind::NumberAsIdentifier, "ERRORPuntosNumeroComoIdentificador"}};
  switch (p.kind) {
    case PointFileProblem::Kind::NotANumber:
    case PointFileProblem::Kind::DecimalComma:
    case PointFileProblem::Kind::Quoted:
    case PointFileProblem::Kind::OutOfRange:
    case PointFileProblem::Kind::SemicolonDecimalComma:
    case PointFileProblem::Kind::CommaOrCodes:
    case PointFileProblem::Kind::NumberAsIdentifier:
      for (const auto& [kind, key] : kLineAndText)
        if (p.kind == kind)
          detail = fillFields(texto(key), {{"linea", std::to_string(p.line)}, {"texto", p.text}});
      break;
    case PointFileProblem::Kind::TooFewFields:
      detail = fillFields(texto("ERRORPuntosPocosCampos"),
                          {{"linea", std::to_string(p.line)}, {"campos", std::to_string(p.found)}});
      break;
    case PointFileProblem::Kind::FieldCount:
      detail = fillFields(texto("ERRORPuntosCampos"), {{"linea", std::to_string(p.line)},
                                                       {"campos", std::to_string(p.found)},
                                                       {"esperados", std::to_string(p.expected)}});
      break;
    case PointFileProblem::Kind::NoPoints:
      detail = texto("ERRORPuntosVacio");
      break;
    case PointFileProblem::Kind::Utf16:
      detail = texto("ERRORPuntosUTF16");
      break;
    case PointFileProblem::Kind::Separator: {
      const char* name = p.text == "tab"         ? "SeparadorTabulador"
                         : p.text == "semicolon" ? "SeparadorPuntoYComa"
                                                 : "SeparadorEspacio";
      detail = fillFields(texto("ERRORPuntosSeparador"),
                          {{"linea", std::to_string(p.line)}, {"separador", texto(name)}});
      break;
    }
  }
  return {texto("ERROREnElFormatoDatosEntrada") + file, detail};
}

std::vector<std::string> farPointWarning(const PointFileData& data) {
  if (data.farPoints.empty()) return {};
  std::vector<std::string> lines;
  for (const FarPoint& p : data.farPoints) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.0f", p.distance);
    lines.push_back(
        fillFields(texto("WARNPuntoLejano"),
                   {{"linea", std::to_string(p.line)}, {"punto", p.id}, {"distancia", distance}}));
  }
  if (data.farPointCount > data.farPoints.size())
    lines.push_back(
        fillFields(texto("WARNPuntosLejanosMas"),
                   {{"cuantos", std::to_string(data.farPointCount - data.farPoints.size())}}));
  lines.push_back(texto("WARNPuntosLejanosRevisar"));
  return lines;
}

namespace {

constexpr const char* kDuplicateHeading =
    "Duplicate x-y data points detected: using average of the z values.";

// The report of duplicateReport, read from the points in `order` (sorted by second, then first
// coordinate, then file order).
template <class Index>
std::vector<std::string> duplicateRuns(const std::vector<double>& first,
                                       const std::vector<double>& second,
                                       const std::vector<double>& height,
                                       const std::vector<Index>& order) {
  // Points at one place: as the surfaces merge them.
  const double myeps = terrain::duplicateTolerance(first, second);
  std::vector<std::string> lines;
  std::vector<double> run;
  const auto closeRun = [&] {
    if (run.size() < 2) return;
    std::string line;
    for (double z : run) line += (line.empty() ? "" : " ") + val::num2str(z);
    lines.push_back(line);
  };
  for (std::size_t k = 1; k < order.size(); ++k) {
    const std::size_t a = order[k - 1], b = order[k];
    const bool duplicate = std::abs(second[b] - second[a]) < myeps &&
                           std::abs(first[b] - first[a]) < myeps &&
                           std::abs(height[b] - height[a]) > 0;
    if (duplicate) {
      if (run.empty()) run.push_back(height[a]);
      run.push_back(height[b]);
    } else {
      closeRun();
      run.clear();
    }
  }
  closeRun();
  if (lines.empty()) return {};
  lines.insert(lines.begin(), kDuplicateHeading);
  return lines;
}

}  // namespace

std::vector<std::string> duplicateReportBySort(const std::vector<double>& first,
                                               const std::vector<double>& second,
                                               const std::vector<double>& height) {
  const std::size_t n = first.size();
  if (n < 2) return {};
  // Sorted by second, then first coordinate, points of equal coordinates in file order: the
  // keys sit together so the sort reads memory in order.
  struct Key {
    double second, first;
    std::size_t index;
  };
  std::vector<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = {second[i], first[i], i};
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.second != b.second) return a.second < b.second;
    if (a.first != b.first) return a.first < b.first;
    return a.index < b.index;
  });
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].index;
  std::vector<Key>().swap(keys);
  return duplicateRuns(first, second, height, order);
}

namespace {

// The smallest and the largest of some values, as std::minmax_element finds them (the first of
// the smallest, the last of the largest), and whether all of them are finite.
struct Extremes {
  double lo = 0, hi = 0;
  bool finite = true;

  static Extremes of(const double* v, std::size_t count) {
    const auto [lo, hi] = std::minmax_element(v, v + count);
    return {*lo, *hi, std::all_of(v, v + count, [](double x) { return std::isfinite(x); })};
  }
  // These values followed by `later`'s.
  void then(const Extremes& later) {
    if (later.lo < lo) lo = later.lo;
    if (!(later.hi < hi)) hi = later.hi;
    finite = finite && later.finite;
  }
};

// The extremes of the values, block by block on several cores.
Extremes extremes(const std::vector<double>& v) {
  const std::size_t size = pointPassSize();
  const std::size_t blocks = (v.size() + size - 1) / size;
  if (blocks == 0) return {};
  std::vector<Extremes> parts(blocks);
  num::parallelFor(blocks, [&](std::size_t b) {
    const std::size_t begin = b * size;
    parts[b] = Extremes::of(v.data() + begin, std::min(v.size() - begin, size));
  });
  Extremes all = parts[0];
  for (std::size_t b = 1; b < blocks; ++b) all.then(parts[b]);
  return all;
}

}  // namespace

// The order of the full sort made in buckets of the second coordinate: a point's bucket grows
// with its second coordinate, and points of one bucket are sorted on their own (there are as many
// buckets as points, so a bucket holds a few). The buckets are first dealt into groups of
// neighbouring buckets, block by block of the points (each block's share of a group has its own
// place in the group, so a group lists its points in file order), then each group deals its
// points into their buckets and sorts them, groups on several cores. Every order of the points
// by second coordinate, first coordinate and file order is the same order, so the groups change
// nothing in it. The report is then read from pairs of neighbours in that order, block by block.
std::vector<std::string> duplicateReport(const std::vector<double>& first,
                                         const std::vector<double>& second,
                                         const std::vector<double>& height) {
  const std::size_t n = first.size();
  if (n < 2) return {};
  if (n >= UINT32_MAX) return duplicateReportBySort(first, second, height);
  const Extremes xs = extremes(first), ys = extremes(second);
  if (!xs.finite || !ys.finite) return duplicateReportBySort(first, second, height);
  const std::size_t buckets = n;
  const double scale = static_cast<double>(buckets) / (ys.hi - ys.lo);
  const bool spread = std::isfinite(scale);
  const auto bucketOf = [&](std::size_t i) {
    const double at = spread ? (second[i] - ys.lo) * scale : 0.0;
    return static_cast<std::uint32_t>(std::min(static_cast<double>(buckets - 1), at));
  };
  const std::size_t size = pointPassSize();
  const std::size_t blocks = (n + size - 1) / size;
  const std::size_t groups = std::clamp<std::size_t>(n / 1024, 1, 4096);
  const std::size_t width = (buckets + groups - 1) / groups;  // buckets per group
  // shares[b * groups + g]: the points of block b in group g, then where they go.
  std::vector<std::uint32_t> shares(blocks * groups, 0);
  num::parallelFor(blocks, [&](std::size_t b) {
    std::uint32_t* share = shares.data() + b * groups;
    const std::size_t end = std::min(n, (b + 1) * size);
    for (std::size_t i = b * size; i < end; ++i) ++share[bucketOf(i) / width];
  });
  std::vector<std::uint32_t> groupStart(groups + 1, 0);
  {
    std::uint32_t at = 0;
    for (std::size_t g = 0; g < groups; ++g) {
      groupStart[g] = at;
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint32_t count = shares[b * groups + g];
        shares[b * groups + g] = at;
        at += count;
      }
    }
    groupStart[groups] = at;
  }
  // The list of points is written in parallel before it is read: left unset until then, its
  // pages are first touched by the threads that fill it. Each group then deals its points into
  // their buckets in its own place of the same list, from a copy of them, and sorts them there.
  auto order = std::make_unique_for_overwrite<std::uint32_t[]>(n);
  num::parallelFor(blocks, [&](std::size_t b) {
    std::uint32_t* next = shares.data() + b * groups;
    const std::size_t end = std::min(n, (b + 1) * size);
    for (std::size_t i = b * size; i < end; ++i)
      order[next[bucketOf(i) / width]++] = static_cast<std::uint32_t>(i);
  });
  std::vector<std::uint32_t>().swap(shares);
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    if (second[a] != second[b]) return second[a] < second[b];
    if (first[a] != first[b]) return first[a] < first[b];
    return a < b;
  };
  num::parallelFor(groups, [&](std::size_t g) {
    const std::size_t from = groupStart[g], to = groupStart[g + 1];
    if (from == to) return;
    const std::size_t firstBucket = g * width;
    const std::size_t count = std::min(buckets, firstBucket + width) - firstBucket;
    std::vector<std::uint32_t> start(count + 1, 0);
    for (std::size_t k = from; k < to; ++k) ++start[bucketOf(order[k]) - firstBucket + 1];
    for (std::size_t c = 0; c < count; ++c) start[c + 1] += start[c];
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    const std::vector<std::uint32_t> dealt(order.get() + from, order.get() + to);
    for (const std::uint32_t i : dealt) order[from + next[bucketOf(i) - firstBucket]++] = i;
    for (std::size_t c = 0; c < count; ++c)
      if (start[c + 1] - start[c] > 1)
        std::sort(order.get() + from + start[c], order.get() + from + start[c + 1], before);
  });

  // The places in the order where a point follows one at the same place with another height.
  const double myeps = terrain::duplicateTolerance(first, second);
  std::vector<std::vector<std::size_t>> found(blocks);
  num::parallelFor(blocks, [&](std::size_t b) {
    const std::size_t end = std::min(n, (b + 1) * size);
    for (std::size_t k = std::max<std::size_t>(b * size, 1); k < end; ++k) {
      const std::size_t a = order[k - 1], c = order[k];
      if (std::abs(second[c] - second[a]) < myeps && std::abs(first[c] - first[a]) < myeps &&
          std::abs(height[c] - height[a]) > 0)
        found[b].push_back(k);
    }
  });
  // Each run of such places is a line: the heights of its points, written on several cores.
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first place, last place]
  for (const std::vector<std::size_t>& places : found)
    for (const std::size_t k : places) {
      if (!runs.empty() && runs.back().second + 1 == k)
        runs.back().second = k;
      else
        runs.emplace_back(k, k);
    }
  if (runs.empty()) return {};
  std::vector<std::string> lines(runs.size() + 1);
  lines[0] = kDuplicateHeading;
  num::parallelFor(
      runs.size(),
      [&](std::size_t r) {
        std::string& line = lines[r + 1];
        for (std::size_t k = runs[r].first - 1; k <= runs[r].second; ++k)
          line += (line.empty() ? "" : " ") + val::num2str(height[order[k]]);
      },
      64);
  return lines;
}

ImportOutcome importardatosASC(ColumnOrder order, std::size_t* mergedPlaces) {
  hg::FileRequest request;
  request.title = texto("LEYENDAELIJAARCHIVO");
  request.folder = dataFolder();
  for (const char* pattern : {"*.mdt", "*.txt", "*.asc", "*.csv"})
    request.filters.push_back({pattern, ""});
  const auto choice = hg::standardDialogs().openFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty() || choice->folder.empty()) {
    informacion(texto("LEYENDALECTURACANCELADA"));
    return ImportOutcome::Cancelled;
  }
  const std::string archivo = choice->path();
  shellState().valoresPorDefecto.setField("DirectorioDatos",
                                          Value(withoutTrailingSeparator(choice->folder)));

  std::optional<FileBytes> bytes = FileBytes::open(archivo);
  if (!bytes) {
    showError("ERRORNoSePudoLeer"_msg, {texto("ERRORNoSePudoLeer") + archivo});
    return ImportOutcome::Failed;
  }
  PointFileResult result = parsePointFile(bytes->view());
  if (const auto* problem = std::get_if<PointFileProblem>(&result)) {
    showError("PointFileRefused"_msg, pointFileMessage(archivo, *problem));
    return ImportOutcome::Failed;
  }
  if (std::get<PointFileData>(result).asks()) {
    // Every reading that takes the file, read; the user picks one.
    const std::vector<PointReading> readings = std::get<PointFileData>(result).readings;
    std::vector<PointFileResult> others;
    others.reserve(readings.size());
    std::vector<const PointFileData*> read;
    for (PointReading r : readings) {
      others.push_back(parsePointFile(bytes->view(), r));
      read.push_back(std::get_if<PointFileData>(&others.back()));
    }
    for (const PointFileResult& other : others)
      if (const auto* problem = std::get_if<PointFileProblem>(&other)) {
        showError("PointFileRefused"_msg, pointFileMessage(archivo, *problem));
        return ImportOutcome::Failed;
      }
    const std::optional<PointReading> chosen = askPointReading(readings, read, order);
    if (!chosen) {
      informacion(texto("LEYENDALECTURACANCELADA"));
      return ImportOutcome::Cancelled;
    }
    const auto k = static_cast<std::size_t>(std::find(readings.begin(), readings.end(), *chosen) -
                                            readings.begin());
    result = std::move(others[k]);
  }
  bytes.reset();  // large files: the room goes to the objects
  PointFileData& data = std::get<PointFileData>(result);
  const std::vector<std::string> duplicates = duplicateReport(data.first, data.second, data.height);
  for (const std::string& line : duplicates) hg::consoleLine(line);
  if (mergedPlaces) *mergedPlaces = duplicates.empty() ? 0 : duplicates.size() - 1;

  const std::vector<std::string> farWarning = farPointWarning(data);
  const bool yx = order == ColumnOrder::YXZ;
  ImportedPrecision precision;
  precision.xDecimals = yx ? data.secondDecimals : data.firstDecimals;
  precision.yDecimals = yx ? data.firstDecimals : data.secondDecimals;
  precision.zDecimals = data.heightDecimals;
  const Extremes heights = extremes(data.height);
  precision.minZ = heights.lo;
  precision.maxZ = heights.hi;

  // The columns go to the drawing as they are: large files leave room for the objects.
  ImportedColumns points;
  points.x = std::move(yx ? data.second : data.first);
  points.y = std::move(yx ? data.first : data.second);
  points.z = std::move(data.height);
  points.ids = std::move(data.ids);
  points.tags = std::move(data.tags);
  insertPoints(std::move(points));
  drawingChanged();

  precision.rangoX = drawingState().RangoValoresX;
  precision.rangoY = drawingState().RangoValoresY;
  mainWindowState().digitos = numberFormats(precision);
  if (!farWarning.empty())
    dialogs::warndlgMorvela("PointsFarApart"_msg, farWarning, texto("WARN"), "modal");
  return ImportOutcome::Imported;
}

}  // namespace calvian::exchange
