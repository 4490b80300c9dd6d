#pragma once
// Opening the goods search popup from a window's search button. The popup hands a picked code
// to the receiving box of the window that opened it last.

#include "runtime/app_context.h"

class QLineEdit;
class QWidget;

// Sets the caller and its receiving box, then opens the popup, or only brings it to the front
// when it is open already (its filters and rows stay).
void openGoodsSearch(AppContext& ctx, GoodsSearchCaller caller, QLineEdit* receivingBox);

// Ties the popup to the window holding the receiving box as its transient, so that window being
// modal does not block the popup; the popup is not its child and outlives it.
void keepGoodsSearchWithCaller(QWidget* popup, QLineEdit* receivingBox);
