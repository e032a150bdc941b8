// The entity tests' shared classes, built into this executable too.
#include "../TestDerived.cpp"
#include "../TestEntities.cpp"
