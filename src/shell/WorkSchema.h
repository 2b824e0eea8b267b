#pragma once
// The DDL of the in-memory work database (schema/work.sql), compiled in.

namespace qshell {

const char* WorkSchemaDDL();

}  // namespace qshell
