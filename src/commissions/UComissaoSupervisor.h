#pragma once
// TFormComissaoSupervisor: a supervisor's commission over a period
// ("Comissões de Supervisores"): the orders of the representative chosen
// under "Trabalhou com:", at the supervisor's rate; the supervisor shows in
// the subtitle. "Imprimir" leaves the window open; "Fechar" and Esc close it.

#include "UComissaoData.h"

class TFormComissaoSupervisor : public TFormComissaoPeriodo {
    Q_OBJECT
public:
    TFormComissaoSupervisor(TSessao& sessao, const QString& centro, QWidget* parent = nullptr);

    using TFormComissaoPeriodo::CSupervisor;
};
