#pragma once
// The logic of the detail tabs of the main window, in one include: the
// structures of the tab tables, their loaders and label texts, the search box
// binding and the row colours. Widget-free, so the command-line tool and the
// tests use it as the window does.

#include "DetalhesCarga.h"
#include "DetalhesComissoes.h"
