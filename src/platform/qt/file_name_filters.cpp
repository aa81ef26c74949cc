/*
 * Splits each filter's pattern text into single patterns, widens them by letter case and joins
 * them with the description into the strings a Qt file dialog takes.
 */
#include "platform/qt/file_name_filters.h"

#include <QRegularExpression>

namespace calvian::qt {

namespace {

QStringList patternsOf(const std::string& text) {
  QStringList out;
  const QStringList parts =
      QString::fromStdString(text).split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts);
  for (const QString& p : parts) {
    if (p == "*.*") {
      out << "*";
      continue;
    }
    // "*.Dxf" has the stem "*." and gives "*.Dxf", "*.dxf" and "*.DXF"; "*.dxf" gives two, since
    // its lower-case variant is already in the list.
    const qsizetype dot = p.lastIndexOf('.');
    const QString stem = p.left(dot + 1), ext = dot < 0 ? QString() : p.mid(dot + 1);
    for (const QString& variant : {p, stem + ext.toLower(), stem + ext.toUpper()})
      if (!out.contains(variant)) out << variant;
  }
  return out;
}

}  // namespace

QStringList nameFiltersOf(const std::vector<hg::FileFilter>& filters) {
  QStringList out;
  for (const hg::FileFilter& f : filters) {
    const QString patterns = patternsOf(f.patterns).join(' ');
    // Without a description the raw pattern text stands in, as in "*.dxf (*.dxf *.DXF)".
    const QString description = f.description.empty() ? QString::fromStdString(f.patterns)
                                                      : QString::fromStdString(f.description);
    out << description + " (" + patterns + ")";
  }
  if (out.isEmpty()) out << "* (*)";
  return out;
}

}  // namespace calvian::qt
