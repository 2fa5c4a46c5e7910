#pragma once
// The host's main window: a menu of the plug-ins found beside the executable,
// a central area with one tab per opened module, and a status bar that shows
// what the modules report through SetLibOpen/ResetLibOpen.

#include "Plugins.h"
#include "SessaoHost.h"

#include <QDialog>
#include <QMainWindow>

class QLineEdit;
class QTabWidget;

class TDialogoLogin : public QDialog {
    Q_OBJECT
public:
    TDialogoLogin(const TCredenciais& inicial, QWidget* parent = nullptr);
    TCredenciais Credenciais() const;

private:
    QLineEdit* banco_;
    QLineEdit* usuario_;
    QLineEdit* senha_;
};

class TJanelaHost : public QMainWindow {
    Q_OBJECT
public:
    TJanelaHost(std::vector<TPlugin> plugins, TCredenciais credenciais);
    ~TJanelaHost() override;

    // Opens a module in a new tab of the central area.
    void AbrirModulo(const TPlugin& plugin);
    const std::vector<TPlugin>& Plugins() const { return plugins_; }
    // Closes every open module (each disconnects and calls ResetLibOpen);
    // the number of modules that reported back closed.
    int FecharModulos();

    // The callbacks the modules reach through SetLibOpen/ResetLibOpen.
    static void ModuloAberto(int id);
    static void ModuloFechado(int id);

private:
    void FecharAba(int indice);
    std::vector<TPlugin> plugins_;
    TCredenciais credenciais_;
    QTabWidget* abas_;
    int proximoId_ = 1;
};
