#pragma once
// Applies SQL scripts (DDL and data) through the data layer, statement by
// statement, understanding "SET TERM" so that procedure bodies stay whole.

#include <QString>
#include <QStringList>

class TVexoIBDatabase;

// The statements of a script, without terminators, in order. Comments ("--"
// to the end of the line and "/* */") and quoted texts are respected: a
// terminator inside them does not end a statement. "SET TERM x ;" changes the
// terminator and is not itself returned. "COMMIT" statements are dropped:
// every statement commits on its own.
QStringList DividirScriptSQL(const QString& script);

// Runs every statement of the script on db, each committed on its own. An
// error raises EIBError whose message names the failing statement's first line.
void ExecutarScriptSQL(TVexoIBDatabase& db, const QString& script);
