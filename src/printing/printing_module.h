#pragma once

// Installs the print window behind SW_DaYin and registers the template
// manager THDaYinMoBanGuanLi. Called once at start-up.
void registerPrinting();
