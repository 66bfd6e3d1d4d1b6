#pragma once

// Every area registers its windows before the first window can open one.
void registerAreas();
