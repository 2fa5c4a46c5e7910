#pragma once
// The fixed reports of the command-line tool, for batch printing at month
// end: the mirror of a load and the commission reports, written to PDF and
// spreadsheet files, with their summary on standard output.
//
//   espelho N [--status PREST|BAIXADO] [--pdf ARQUIVO] [--xlsx ARQUIVO]
//   comissao-representante (--carregamento N [--status S] | --de dd/mm/aaaa --ate dd/mm/aaaa)
//                          --representante COD [--pdf ARQUIVO] [--xlsx ARQUIVO]
//   comissao-supervisor --supervisor COD --representante COD --de dd/mm/aaaa --ate dd/mm/aaaa
//                       [--pdf ARQUIVO] [--xlsx ARQUIVO]

#include <QString>
#include <QStringList>

class TVexoIBQuery;

// args: what is left of the command line after the command's name. centro:
// the distribution centre the tool works on, for the subtitles. Wrong use
// raises EUso (Argumentos.h).
int ComandoEspelho(TVexoIBQuery& qry, QStringList args);
int ComandoComissaoRepresentante(TVexoIBQuery& qry, QStringList args, const QString& centro);
int ComandoComissaoSupervisor(TVexoIBQuery& qry, QStringList args, const QString& centro);
