#include "Script/MStatement.h"

MStatement::~MStatement() = default;

void MStatement::resolveLabels(ProcessorInterface&) {}
