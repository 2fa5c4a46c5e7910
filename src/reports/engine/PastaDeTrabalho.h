#pragma once
// What both spreadsheet writers share over libxlsxwriter: the workbook that
// is closed on every path and whose errors become ERelatorio with the
// file's name, a cell's amount as its format shows it, and a date as the
// library takes it.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

class TPastaDeTrabalho {
public:
    // memoriaConstante: rows go to disk as they are written (a long list
    // stays small); every row must then be written in order.
    TPastaDeTrabalho(const QString& arquivo, bool memoriaConstante);
    ~TPastaDeTrabalho();
    TPastaDeTrabalho(const TPastaDeTrabalho&) = delete;
    TPastaDeTrabalho& operator=(const TPastaDeTrabalho&) = delete;

    lxw_workbook* Livro() { return livro_; }
    // ERelatorio for a write that failed.
    void Conferir(lxw_error erro) const;
    // Writes the file; ERelatorio when it cannot.
    void Fechar();

private:
    QString arquivo_;
    QByteArray tmp_;
    lxw_workbook* livro_ = nullptr;
};

// The amount rounded to that many decimals: a sum of doubles carries noise
// below the last one (-19.899999999999636 for -19,90); never "-0".
// Non-finite values stay as they are.
double ArredondarCasas(double valor, int decimais);

// A QDate, QDateTime or QTime as a cell's date; a time alone is the
// spreadsheet's date 0.
lxw_datetime DataHoraPlanilha(const QVariant& valor);
