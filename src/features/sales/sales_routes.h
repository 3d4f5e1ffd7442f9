#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the sales screens: the invoice and credit-note lists, a new
// invoice, an invoice's detail.
void registerSalesRoutes(ScreenRoutes &table);

} // namespace sorvik
