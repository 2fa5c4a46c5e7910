#pragma once
// A host directory of the test's own: its "TempData" folder, QTV_HOST_DIR
// pointing at it while the object lives, and the cache files a case needs
// (the server date, the general and per-centre settings), written in the
// host's format.

#include "QTVAppDataSet.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <initializer_list>

class THostDeTeste {
public:
    explicit THostDeTeste(const QString& diretorio);
    ~THostDeTeste();
    THostDeTeste(const THostDeTeste&) = delete;
    THostDeTeste& operator=(const THostDeTeste&) = delete;

    const QString& Diretorio() const { return dir_; }

    struct TCampo {
        const char* nome;
        TFieldType tipo;
        int tamanho = 0;  // texts: 60 when not given
    };
    // A cache file ("seg05.data") with these fields and rows.
    void Cache(const char* arquivo, std::initializer_list<TCampo> campos,
               std::initializer_list<QVector<QVariant>> linhas);
    // "seg00.data": the server date of the log-in.
    void DataServidor(const QDate& data);

private:
    QString dir_;
};
