#pragma once
// What the host does around a log-in, without windows: where the default
// database is, checking the credentials, refreshing the server date.

#include <QString>

class TVexoIBDatabase;

struct TCredenciais {
    QString banco;
    QString usuario;
    QString senha;
};

// The database of the default distribution centre: the "DB" of the row of
// "seg07.data" named by "StoreDefault" of QTV.ini; empty when unknown.
QString BancoPadrao();
// Why BancoPadrao() is empty, for a message: the files searched and the
// variable that names another host directory.
QString ExplicarSemBanco();

// Connects `db` with the credentials (an error raises EIBError with
// Firebird's message) and saves the server date into "seg00.data". The host
// keeps this attachment while it runs, as the ERP does: a module opened
// afterwards attaches to a database file that is already open instead of
// opening it again.
void EntrarNoBanco(const TCredenciais& c, TVexoIBDatabase& db);
