#pragma once
// The items of the batch pickers (the goods' batch chooser, the general
// entries' distribution): "000123|NOME DO REPRESENTANTE", the batch number
// padded with "0" to 6 digits, "|", the representative's name padded with
// blanks to 30. The number is read back from the first 6 characters.

#include <QString>
#include <QStringList>

class TVexoIBQuery;

QString ItemDoLote(const QString& numero, const QString& representante);
int LoteDoItem(const QString& item);
// One item per batch of the load that has a representative, in the order
// the database returns them.
QStringList ItensDosLotes(TVexoIBQuery& q, int carregamento);
