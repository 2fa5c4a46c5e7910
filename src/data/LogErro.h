#pragma once
// The error log "QTVError.log" in the host directory, and the reading of
// Firebird's not-null message that the error handler turns into a short
// Portuguese text instead of logging it.

#include <QString>

// Appends one entry: the date and time, the kind of error, its message, the
// name of the control that had the focus (may be empty) and the module's
// caption. The file is UTF-8 text with CRLF line ends; a new file starts
// with a line of "=", every later entry with a blank line and a line of "-".
// Never fails: a log that cannot be written must not hide the error from the
// user, so any failure to write is swallowed.
void GravarLogErro(const QString& mensagem, const QString& classe, const QString& foco, const QString& modulo);

// True when the message reports a null value where none is allowed: it
// carries the quoted "*** null ***" of Firebird's validation error.
bool ErroNulo(const QString& mensagem);
// The column of such a message as Firebird writes it, the text between
// "validation error for column " and the comma before the value (Firebird 3
// writes it quoted with its table: "LOTES_PREST"."TIPO"). Empty when the
// message is not a not-null error or names no column.
QString ColunaDoErroNulo(const QString& mensagem);
// What the user is told instead: "O campo <coluna> não pode ficar nulo."
QString TextoErroNulo(const QString& coluna);
