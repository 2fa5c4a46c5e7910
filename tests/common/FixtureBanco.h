#pragma once
// Fresh real databases for each test. The host and support databases are built
// from db/ once per test program and each test gets its own copies, so a test
// can write freely and runs in milliseconds.

#include "VexoIBDatabase.h"

#include <gtest/gtest.h>
#include <QString>

class BancoDeTeste : public ::testing::Test {
protected:
    void SetUp() override;

    // A directory of this test's own, empty at the start.
    const QString& Diretorio() const { return dir_; }
    // This test's copies of the prepared databases.
    QString CaminhoHost() const;
    QString CaminhoSuporte() const;
    // A connection as the module configures one: no login prompt, dialect 3,
    // the user's credentials in Params.
    void Configurar(TVexoIBDatabase& db, const QString& caminho, const QString& usuario = QStringLiteral("SYSDBA"),
                    const QString& senha = QStringLiteral("masterkey"));

private:
    QString dir_;
};

// The directory the test program may write into (QTV_TEST_DIR, else a
// temporary one), created when missing.
QString DiretorioDosTestes();
