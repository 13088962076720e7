#include "shell/ui/app_start.h"

int main(int argc, char** argv) {
  veskar::shell::StartOptions options;
  return veskar::shell::runApplication(argc, argv, std::move(options));
}
