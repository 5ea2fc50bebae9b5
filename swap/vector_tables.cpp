// vector_tables.cpp — the two vector snapshots that stay resident.
#include "swap/vectors.h"

VectorSnapshot InstallVectors;
VectorSnapshot WorkVectors;
