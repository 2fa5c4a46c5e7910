#pragma once
// The two windows of a report, opened the way the windows of the module
// open a report: prepare and preview it, or design it. Both are modal and go
// through MostrarModal, which tests (and the command-line tool, which shows
// nothing) replace.

#include "Relatorio.h"

class QWidget;

// Prepares the report (wait cursor meanwhile) and shows the preview with the
// report's filters. Preparation errors propagate (ERelatorio).
void MostrarRelatorio(const TRelatorio& relatorio, QWidget* pai = nullptr);
void MostrarPreparado(TRelatorioPreparado preparado, const TRelatorio& relatorio, QWidget* pai = nullptr);

// Opens the designer on the report, which it edits in place.
void ProjetarRelatorio(TRelatorio& relatorio, QWidget* pai = nullptr);
