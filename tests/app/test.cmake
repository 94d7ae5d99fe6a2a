add_dependencies(${name} openhaul)
