#pragma once
// Preparing a report: its layout over its bound data becomes pages.
//
// For each page of the layout: the report title, then the rows of each data
// band with its group headers and footers, then the summary; every page gets
// the page header at its top and the page footer at its bottom. A band that
// does not fit in what is left of a page moves to the next page, where the
// page header (and the group headers marked to be repeated) come first. A
// layout that shows [TotalPages#] is prepared twice: the first pass counts
// the pages.
//
// Text objects are laid out with a small inner gap (FOLGA_X, FOLGA_Y) that the
// painter uses too, so a measured text and a painted text agree.

#include "Relatorio.h"

constexpr double FOLGA_X = 2;  // pixels between a text object's side and its text
constexpr double FOLGA_Y = 1;

TRelatorioPreparado PrepararRelatorio(const TRelatorio& relatorio, const TOpcoesPreparo& opcoes);

// The height a text needs in an object of this width (gaps included), in pixels.
double AlturaDoTexto(const TFonteRelatorio& fonte, const QString& texto, double largura, bool quebra);
