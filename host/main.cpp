#include "shell/ui/app_pages.h"

int main(int argc, char** argv) {
  return veskar::shell::runApplication(argc, argv, veskar::shell::applicationStartOptions());
}
