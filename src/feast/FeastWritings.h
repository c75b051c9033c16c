#pragma once

#include "TextBox.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace velmora
{

inline const QString kFeastMarker = QStringLiteral(
    "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");

// One writing: the heading with community and Feast, the paragraph with its section label,
// and the source line. roman may be Null.
QString composeWriting(const QString& community, const QString& feastItem, const QVariant& roman,
                       const QString& body, qint64 page);

// A line of the selection list: the page and the start of the paragraph.
QString feastListLine(qint64 page, const QString& body);

// What the Feast file holds: each writing, then the page-break marker, as separate records.
QStringList feastFileRecords(const QStringList& writings);

// The writings as an OpenDocument text: a paragraph a line, each writing from a new page.
QByteArray feastDocument(const QStringList& writings);

struct Services;

// Prints the writings after the print dialog, each from a new sheet; nothing on Cancel.
void PrintFeastWritings(const Services& services, QWidget* window, const QStringList& writings);

// Asks for a file and writes the writings to it, as text or as an OpenDocument text. Cancel and a
// declined overwrite end silently; a failed write is reported with the file's name and the reason.
// True when written.
bool SaveFeastWritings(const Services& services, QWidget* window, const QStringList& writings);

} // namespace velmora
