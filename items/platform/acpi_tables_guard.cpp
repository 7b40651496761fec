#include "items/platform/acpi_tables_guard.h"

#include <atomic>

namespace {

std::atomic_flag g_acpiTablesGuard = ATOMIC_FLAG_INIT;

}  // namespace

AcpiTablesGuard::AcpiTablesGuard() : guard_(g_acpiTablesGuard) {}
