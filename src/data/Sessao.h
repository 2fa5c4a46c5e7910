#pragma once
// TSessao: what every window and every piece of logic of one open module
// shares. The shell creates it when the host opens the module and fills it
// at start-up: the host database of the chosen distribution centre
// (AIBQTV), the support database (DBSuporte), the user they were opened
// with, the table of distribution centres and which one is chosen, the
// settings of the host's cache files and the server date. Windows and logic
// receive it by reference; none of them reaches into another window for
// these.
//
// It is a QObject so that the connections keep their names ("AIBQTV",
// "DBSuporte") where code outside the module looks them up.

#include "QTVAppDataSet.h"
#include "VexoIBDatabase.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

// What the windows opened from the load list need of it: the load chosen in
// it and a new search after they changed data. The main window is one.
class TListaCarregamentos {
public:
    virtual ~TListaCarregamentos() = default;
    // The chosen load (the current row's CARREGAMENTO); 0 with an empty list.
    virtual int CarregamentoAtual() const = 0;
    // The list itself, positioned on the chosen load.
    virtual const TQTVAppDataSet& Carregamentos() const = 0;
    // "PREST" or "BAIXADO": the list's status filter.
    virtual QString StatusAtual() const = 0;
    // Runs the list's search again, as its "Consultar" button does.
    virtual void Consultar() = 0;
};

class TSessao : public QObject {
    Q_OBJECT
public:
    explicit TSessao(QObject* parent = nullptr);
    ~TSessao() override;

    TVexoIBDatabase& AIBQTV() { return aibqtv_; }
    const TVexoIBDatabase& AIBQTV() const { return aibqtv_; }
    TVexoIBDatabase& DBSuporte() { return suporte_; }
    const TVexoIBDatabase& DBSuporte() const { return suporte_; }

    // ---- start-up, in this order ----------------------------------------
    // Connects AIBQTV to `banco` with exactly the credentials of the host.
    void ConectarHost(const QString& banco, const QString& usuario, const QString& senha);
    // The distribution centres of the host's cache ("seg07.data"). A missing
    // file leaves the table closed, and reading it then fails loudly.
    void CarregarCentros();
    // Connects DBSuporte (LerBancoSuporte) with the credentials of AIBQTV.
    void ConectarSuporte();

    // The table of distribution centres (after CarregarCentros; an empty
    // closed table before).
    TQTVAppDataSet& CDs() { return *cds_; }

    // The user the connections were opened with, as given ("user_name").
    QString Usuario() const;
    // The database administrator may do what no clerk may (re-posting
    // commissions).
    bool Administrador() const;

    // The distribution centre chosen in the main window's selector; the
    // selector reconnects AIBQTV and then tells the session.
    QString Centro() const { return centro_; }
    void DefinirCentro(const QString& nome) { centro_ = nome; }

    // A general setting: a column of the one row of "seg05.data". An invalid
    // QVariant when the file is missing, a null one when the value is.
    QVariant ConfiguracaoGeral(const QString& campo) const;
    // A setting of the chosen centre: a column of its row of "seg07.data".
    QVariant ConfiguracaoCentro(const QString& campo) const;

    // The server date the host saved at log-in; the zero date without one.
    QDate DataServidor() const;

    // The main window's load list, once it exists.
    TListaCarregamentos* Lista() const { return lista_; }
    void DefinirLista(TListaCarregamentos* lista) { lista_ = lista; }

private:
    TVexoIBDatabase aibqtv_;
    TVexoIBDatabase suporte_;
    std::unique_ptr<TQTVAppDataSet> cds_;
    QString centro_;
    TListaCarregamentos* lista_ = nullptr;
};
